/*
 * Implements the tagged value that carries arguments, results and fields across the bridge. The
 * variant's index doubles as the JavaKind, so the order of its alternatives and of the enum must
 * stay the same. The As readers copy out an exactly matching kind or throw, with null accepted for
 * strings, objects and arrays. The text functions at the end turn values and argument lists into
 * output for logs and error messages.
 */
#include "Android/JavaValue.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Android/JavaInstance.h"
#include "Android/JavaObject.h"

namespace orrin {

const char* JavaKindName(JavaKind kind) {
    switch (kind) {
        case JavaKind::Null:
            return "null";
        case JavaKind::Bool:
            return "boolean";
        case JavaKind::Int:
            return "int";
        case JavaKind::Long:
            return "long";
        case JavaKind::Float:
            return "float";
        case JavaKind::Double:
            return "double";
        case JavaKind::String:
            return "String";
        case JavaKind::Object:
            return "Object";
        case JavaKind::BoolArray:
            return "boolean[]";
        case JavaKind::IntArray:
            return "int[]";
        case JavaKind::LongArray:
            return "long[]";
        case JavaKind::FloatArray:
            return "float[]";
        case JavaKind::DoubleArray:
            return "double[]";
        case JavaKind::StringArray:
            return "String[]";
        case JavaKind::ObjectArray:
            return "Object[]";
    }
    // Reached only by a number that matches no enumerator; each named kind returns above.
    return "?";
}

namespace {
// Marked noreturn so the readers below can end with this call and need no return value after it.
[[noreturn]] void WrongKind(JavaKind have, const char* want) {
    throw JavaException(
        fmt::format("java.lang.ClassCastException: {} cannot be read as {}", JavaKindName(have), want));
}
}  // namespace

// A null pointer leaves the value at kind Null, so a value built here as Object has a non-null
// instance. ToString and DescribeArgKinds dereference the instance on the strength of this rule.
JavaValue::JavaValue(std::shared_ptr<JavaInstance> object) {
    if (object) value_ = std::move(object);
}

JavaValue::JavaValue(const JavaObject& object) : JavaValue(object.Instance()) {}

// Each string becomes a filled optional, so an array built this way has no null elements; an empty
// string stays an empty string.
JavaValue::JavaValue(const std::vector<std::string>& v) : value_(JavaStringArray(v.begin(), v.end())) {}

// Null handles are kept as null pointers, so the positions and length of the array match the
// input.
JavaValue JavaValue::Objects(const std::vector<JavaObject>& items, std::string elementClass) {
    JavaObjectArray a;
    a.elementClass = std::move(elementClass);
    a.items.reserve(items.size());
    for (const JavaObject& o : items) a.items.push_back(o.Instance());
    return JavaValue(std::move(a));
}

// Null is rejected here and in the other primitive readers, since a Java primitive has no null.
// Nothing is widened either: AsLong on an int 5 throws "int cannot be read as long".
bool JavaValue::AsBool() const {
    if (auto* v = std::get_if<bool>(&value_)) return *v;
    WrongKind(Kind(), "boolean");
}

int32_t JavaValue::AsInt() const {
    if (auto* v = std::get_if<int32_t>(&value_)) return *v;
    WrongKind(Kind(), "int");
}

int64_t JavaValue::AsLong() const {
    if (auto* v = std::get_if<int64_t>(&value_)) return *v;
    WrongKind(Kind(), "long");
}

float JavaValue::AsFloat() const {
    if (auto* v = std::get_if<float>(&value_)) return *v;
    WrongKind(Kind(), "float");
}

double JavaValue::AsDouble() const {
    if (auto* v = std::get_if<double>(&value_)) return *v;
    WrongKind(Kind(), "double");
}

std::string JavaValue::AsString() const {
    if (auto* v = std::get_if<std::string>(&value_)) return *v;
    if (IsNull()) return {};
    WrongKind(Kind(), "String");
}

JavaObject JavaValue::AsObject() const {
    if (auto* v = std::get_if<std::shared_ptr<JavaInstance>>(&value_)) return JavaObject(*v);
    if (IsNull()) return JavaObject();
    WrongKind(Kind(), "Object");
}

namespace {
// The pointer comes from ArrayOf on the same value, so it is null whenever the kind differs. Only
// then does the Null check decide between an empty array and a ClassCastException. The caller gets
// a copy and may change it freely.
template <class T>
T ArrayAs(const JavaValue& v, const T* a, const char* want) {
    if (a) return *a;
    if (v.IsNull()) return {};
    WrongKind(v.Kind(), want);
}

std::string QuotedOrNull(const std::optional<std::string>& s) {
    return s ? "\"" + *s + "\"" : std::string("null");
}
}  // namespace

std::vector<bool> JavaValue::AsBoolArray() const {
    return ArrayAs(*this, ArrayOf<std::vector<bool>>(), "boolean[]");
}
std::vector<int32_t> JavaValue::AsIntArray() const {
    return ArrayAs(*this, ArrayOf<std::vector<int32_t>>(), "int[]");
}
std::vector<int64_t> JavaValue::AsLongArray() const {
    return ArrayAs(*this, ArrayOf<std::vector<int64_t>>(), "long[]");
}
std::vector<float> JavaValue::AsFloatArray() const {
    return ArrayAs(*this, ArrayOf<std::vector<float>>(), "float[]");
}
std::vector<double> JavaValue::AsDoubleArray() const {
    return ArrayAs(*this, ArrayOf<std::vector<double>>(), "double[]");
}
JavaStringArray JavaValue::AsStringArray() const {
    return ArrayAs(*this, ArrayOf<JavaStringArray>(), "String[]");
}

// Does not use ArrayAs because the stored instance pointers must be wrapped one by one as
// JavaObject handles.
std::vector<JavaObject> JavaValue::AsObjectArray() const {
    std::vector<JavaObject> out;
    if (const auto* a = ObjectArray()) {
        out.reserve(a->items.size());
        for (const auto& item : a->items) out.emplace_back(item);
        return out;
    }
    if (IsNull()) return out;
    WrongKind(Kind(), "Object[]");
}

const JavaObjectArray* JavaValue::ObjectArray() const {
    return std::get_if<JavaObjectArray>(&value_);
}

// Returns a reference, so a value of another kind needs something lasting to refer to: the shared
// null pointer. Otherwise the reference points into this value and must not outlive it.
// JavaProxy's equals relies on the null answer to compare false for non-objects.
const std::shared_ptr<JavaInstance>& JavaValue::Instance() const {
    static const std::shared_ptr<JavaInstance> none;
    if (auto* v = std::get_if<std::shared_ptr<JavaInstance>>(&value_)) return *v;
    return none;
}

std::string JavaValue::ToString() const {
    switch (Kind()) {
        case JavaKind::Null:
            return "null";
        case JavaKind::Bool:
            return std::get<bool>(value_) ? "true" : "false";
        case JavaKind::Int:
            return std::to_string(std::get<int32_t>(value_));
        case JavaKind::Long:
            return std::to_string(std::get<int64_t>(value_));
        case JavaKind::Float:
            return fmt::format("{}", std::get<float>(value_));
        case JavaKind::Double:
            return fmt::format("{}", std::get<double>(value_));
        case JavaKind::String:
            return std::get<std::string>(value_);
        case JavaKind::Object:
            return std::get<std::shared_ptr<JavaInstance>>(value_)->ToString();
        case JavaKind::BoolArray: {
            const auto& a = std::get<std::vector<bool>>(value_);
            std::vector<const char*> words;
            for (bool b : a) words.push_back(b ? "true" : "false");
            return fmt::format("[{}]", fmt::join(words, ", "));
        }
        case JavaKind::IntArray:
            return fmt::format("[{}]", fmt::join(std::get<std::vector<int32_t>>(value_), ", "));
        case JavaKind::LongArray:
            return fmt::format("[{}]", fmt::join(std::get<std::vector<int64_t>>(value_), ", "));
        case JavaKind::FloatArray:
            return fmt::format("[{}]", fmt::join(std::get<std::vector<float>>(value_), ", "));
        case JavaKind::DoubleArray:
            return fmt::format("[{}]", fmt::join(std::get<std::vector<double>>(value_), ", "));
        case JavaKind::StringArray:
        // Describe handles both of these array kinds itself and sends only the remaining kinds
        // back to ToString, so the two functions do not call each other endlessly. Keep that split
        // when adding a kind.
        case JavaKind::ObjectArray:
            return Describe(false);
    }
    return {};
}

std::string JavaValue::Describe() const {
    return Describe(true);
}

// Quoting affects strings and the elements of string arrays only. An array holding the text null
// and then a real null gives ["null", null] when quoted, but [null, null] when not. Object
// elements print through their own ToString either way.
std::string JavaValue::Describe(bool quoted) const {
    if (Kind() == JavaKind::String)
        return quoted ? "\"" + std::get<std::string>(value_) + "\"" : std::get<std::string>(value_);
    if (const auto* a = ArrayOf<JavaStringArray>()) {
        std::string out = "[";
        for (size_t i = 0; i < a->size(); ++i) {
            if (i) out += ", ";
            out += quoted ? QuotedOrNull((*a)[i]) : (*a)[i].value_or("null");
        }
        return out + "]";
    }
    if (const auto* a = ObjectArray()) {
        std::string out = "[";
        for (size_t i = 0; i < a->items.size(); ++i) {
            if (i) out += ", ";
            out += a->items[i] ? a->items[i]->ToString() : "null";
        }
        return out + "]";
    }
    return ToString();
}

// Builds a signature-like list with package names cut off: an int, a string and an instance of
// a.b.Foo give "(int, String, Foo)". An empty list gives "()", and a null argument appears as
// "null" because its intended type is unknown.
std::string DescribeArgKinds(const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        if (args[i].Kind() == JavaKind::Object) {
            std::string name = args[i].Instance()->ClassName();
            // Without a dot, find_last_of returns npos and adding 1 wraps to 0, so the whole name
            // is kept. A nested class a.Outer$Inner becomes Outer$Inner.
            out += name.substr(name.find_last_of('.') + 1);
        } else if (const JavaObjectArray* a = args[i].ObjectArray()) {
            // Uses the declared element class, not the items, so an empty array still shows its
            // type: java.lang.Object gives "Object[]".
            out += a->elementClass.substr(a->elementClass.find_last_of('.') + 1) + "[]";
        } else {
            out += JavaKindName(args[i].Kind());
        }
    }
    return out + ")";
}

// Adds no parentheses, unlike DescribeArgKinds, so an empty list gives an empty string. Strings
// come out quoted, which tells the text "1" from the int 1.
std::string DescribeArgValues(const JavaArgs& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].Describe();
    }
    return out;
}

}  // namespace orrin
