/*
 * Checks a settings object key by key and keeps one error text for the whole tree of nested
 * readers. A caller presets its values, calls Read, Require or Child for the keys it knows, and
 * ends with Finish, which finds the keys nobody asked for. Faults do not stop the reading; the
 * caller looks at the shared error afterwards. Both the JSON and the error string belong to the
 * caller and must outlive the reader.
 */
#include "Android/SettingsReader.h"

#include <algorithm>

#include "Core/JsonNumber.h"

namespace orrin {

namespace {
// Static because readers keep a pointer to it.
const SettingsReader::Json& EmptyObject() {
    static const SettingsReader::Json empty = SettingsReader::Json::object();
    return empty;
}
}  // namespace

SettingsReader::SettingsReader(const Json& object, std::string pointer, std::string& error)
    : object_(&object), pointer_(std::move(pointer)), error_(error) {
    if (!object.is_object()) {
        // The root has an empty pointer, so it is shown as "/". Reading then goes on over an empty
        // object, which keeps later lookups valid.
        if (error_.empty()) error_ = (pointer_.empty() ? std::string("/") : pointer_) + ": expected an object";
        object_ = &EmptyObject();
    }
}

void SettingsReader::Fail(const char* key, const std::string& why) {
    // With pointer "/login" and key "delay" the text starts "/login/delay: ".
    if (error_.empty()) error_ = pointer_ + "/" + key + ": " + why;
}

const SettingsReader::Json* SettingsReader::Find(const char* key) {
    // Noted even when the key is absent or has the wrong type, so Finish does not report a known
    // key as unknown.
    seen_.emplace_back(key);
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

void SettingsReader::Read(const char* key, double& out) {
    if (const Json* v = Find(key)) {
        if (!v->is_number()) return Fail(key, "expected a number");
        if (!JsonNumber::ReadReal(*v, out)) return Fail(key, "expected a finite number");
    }
}

void SettingsReader::Read(const char* key, int32_t& out) {
    if (const Json* v = Find(key)) {
        // A number written as 1.0 is a float to the JSON library and is refused here, while
        // 2147483648 passes this test and fails the range check below.
        if (!v->is_number_integer()) return Fail(key, "expected an integer");
        if (!JsonNumber::ReadInteger(*v, out)) return Fail(key, "expected a 32-bit integer");
    }
}

void SettingsReader::Read(const char* key, int64_t& out) {
    if (const Json* v = Find(key)) {
        if (!v->is_number_integer()) return Fail(key, "expected an integer");
        if (!JsonNumber::ReadInteger(*v, out)) return Fail(key, "expected a 64-bit integer");
    }
}

void SettingsReader::Read(const char* key, bool& out) {
    if (const Json* v = Find(key)) {
        if (!v->is_boolean()) return Fail(key, "expected true or false");
        out = v->get<bool>();
    }
}

void SettingsReader::Read(const char* key, std::string& out) {
    if (const Json* v = Find(key)) {
        if (v->is_null()) {
            out.clear();
            return;
        }
        if (!v->is_string()) return Fail(key, "expected a string");
        out = v->get<std::string>();
    }
}

void SettingsReader::Read(const char* key, std::vector<std::string>& out) {
    if (const Json* v = Find(key)) {
        if (!v->is_array()) return Fail(key, "expected a list of strings");
        // Collected aside, so a bad item in the middle leaves the caller's list as it was.
        std::vector<std::string> items;
        for (const Json& item : *v) {
            if (!item.is_string()) return Fail(key, "expected a list of strings");
            items.push_back(item.get<std::string>());
        }
        out = std::move(items);
    }
}

// Unlike Read, null is a fault here; an empty string is accepted.
void SettingsReader::Require(const char* key, std::string& out) {
    const Json* v = Find(key);
    if (!v) return Fail(key, "missing");
    if (!v->is_string()) return Fail(key, "expected a string");
    out = v->get<std::string>();
}

SettingsReader SettingsReader::Child(const char* key) {
    const Json* v = Find(key);
    // The child shares error_, so its faults surface in the parent. It tracks its own keys and
    // needs its own Finish.
    return SettingsReader(v ? *v : EmptyObject(), pointer_ + "/" + key, error_);
}

void SettingsReader::Finish() {
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end()) {
            if (error_.empty()) error_ = pointer_ + "/" + it.key() + ": unknown setting";
            return;
        }
    }
}

}  // namespace orrin
