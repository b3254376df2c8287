#pragma once
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orrin {

// Records to and from compact JSON text. A record type lists its fields in
//   static void JsonFields(JsonFieldList<T>& f) { f.Field("name", &T::name); ... }
// and is written in that order: {"name":"Ann","score":3}. Reading is
// tolerant of missing fields (they keep their values) and unknown keys (they
// are ignored), but text that does not parse or a value of the wrong kind
// fails the whole read and leaves the record untouched, so the caller keeps
// the last good copy.
class JsonRecord {
public:
    using Json = nlohmann::ordered_json;

    template <class T>
    static std::string Write(const T& record) {
        std::string text;
        WriteInto(record, text);
        return text;
    }
    // The same text as Write, written straight from the record into `out`
    // (replacing what it held) without building a document: a caller that
    // keeps `out` saves without allocating once it has grown to the
    // record's size. A string that is not UTF-8 throws, as the document's
    // dump does.
    template <class T>
    static void WriteInto(const T& record, std::string& out) {
        out.clear();
        AppendText(record, out);
    }
    template <class T>
    static bool Read(std::string_view text, T& record) {
        Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) return false;
        T copy = record;
        if (!FromJson(j, copy)) return false;
        record = std::move(copy);
        return true;
    }

    template <class V>
    static Json ToJson(const V& v);
    template <class V>
    static bool FromJson(const Json& j, V& v);

    // One value as the document's compact dump writes it.
    template <class V>
    static void AppendText(const V& v, std::string& out);
    static void AppendString(std::string_view s, std::string& out);
    // What the document's dump writes for a double: "null" when not finite.
    static void AppendNumber(double d, std::string& out);
};

template <class T>
class JsonFieldList {
public:
    using Json = nlohmann::ordered_json;
    JsonFieldList(const T* in, Json* out) : in_(in), out_(out) {}
    JsonFieldList(T* target, const Json* from) : target_(target), from_(from) {}
    // Appends `"name":value` pairs to an object's text opened by the caller.
    JsonFieldList(const T* in, std::string* text) : in_(in), text_(text) {}

    template <class M>
    JsonFieldList& Field(const char* name, M T::*member) {
        if (text_) {
            if (written_++ > 0) text_->push_back(',');
            JsonRecord::AppendString(name, *text_);
            text_->push_back(':');
            JsonRecord::AppendText(in_->*member, *text_);
        } else if (out_) {
            (*out_)[name] = JsonRecord::ToJson(in_->*member);
        } else if (ok_ && from_) {
            auto it = from_->find(name);
            if (it != from_->end() && !JsonRecord::FromJson(*it, target_->*member)) ok_ = false;
        }
        return *this;
    }
    bool Ok() const { return ok_; }

private:
    const T* in_ = nullptr;
    Json* out_ = nullptr;
    T* target_ = nullptr;
    const Json* from_ = nullptr;
    std::string* text_ = nullptr;
    int written_ = 0;
    bool ok_ = true;
};

namespace detail {
template <class T>
concept JsonRecordType = requires(JsonFieldList<T>& f) { T::JsonFields(f); };
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class I>
bool IntegerInRange(const nlohmann::ordered_json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        return u <= static_cast<std::make_unsigned_t<I>>(std::numeric_limits<I>::max());
    }
    if (!j.is_number_integer()) return false;
    const auto i = j.get<int64_t>();
    if constexpr (std::is_unsigned_v<I>)
        return i >= 0 && static_cast<uint64_t>(i) <= std::numeric_limits<I>::max();
    else
        return i >= std::numeric_limits<I>::min() && i <= std::numeric_limits<I>::max();
}

// The double a float is stored as. JSON has no infinity or NaN (they would be
// written as null, which no read takes back, and the record would be lost):
// the nearest finite value stands in. Through the shortest decimal that reads
// back as the same float, so 0.1f is written as 0.1 rather than
// 0.10000000149011612.
inline double StoredFloat(float v) {
    const float finite = std::isnan(v) ? 0.0f : std::clamp(v, -FLT_MAX, FLT_MAX);
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, finite);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}
}  // namespace detail

template <class V>
JsonRecord::Json JsonRecord::ToJson(const V& v) {
    if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_same_v<V, std::string>) {
        return Json(v);
    } else if constexpr (std::is_same_v<V, float>) {
        return Json(detail::StoredFloat(v));
    } else if constexpr (std::is_floating_point_v<V>) {
        constexpr V kMax = std::numeric_limits<V>::max();
        return Json(std::isnan(v) ? V(0) : std::clamp<V>(v, -kMax, kMax));
    } else if constexpr (std::is_enum_v<V>) {
        return Json(static_cast<int>(v));
    } else if constexpr (detail::IsVector<V>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(ToJson(e));
        return a;
    } else {
        static_assert(detail::JsonRecordType<V>, "a record type needs static JsonFields(JsonFieldList<T>&)");
        Json o = Json::object();
        JsonFieldList<V> list(&v, &o);
        V::JsonFields(list);
        return o;
    }
}

template <class V>
void JsonRecord::AppendText(const V& v, std::string& out) {
    if constexpr (std::is_same_v<V, bool>) {
        out.append(v ? "true" : "false");
    } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
        char buf[24];
        const auto res = [&] {
            if constexpr (std::is_enum_v<V>)
                return std::to_chars(buf, buf + sizeof buf, static_cast<int>(v));
            else if constexpr (std::is_signed_v<V>)
                return std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v));
            else
                return std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v));
        }();
        out.append(buf, res.ptr);
    } else if constexpr (std::is_same_v<V, std::string>) {
        AppendString(v, out);
    } else if constexpr (std::is_same_v<V, float>) {
        AppendNumber(detail::StoredFloat(v), out);
    } else if constexpr (std::is_floating_point_v<V>) {
        constexpr V kMax = std::numeric_limits<V>::max();
        AppendNumber(static_cast<double>(std::isnan(v) ? V(0) : std::clamp<V>(v, -kMax, kMax)), out);
    } else if constexpr (detail::IsVector<V>::value) {
        out.push_back('[');
        bool first = true;
        for (const auto& e : v) {
            if (!first) out.push_back(',');
            first = false;
            AppendText(e, out);
        }
        out.push_back(']');
    } else {
        static_assert(detail::JsonRecordType<V>, "a record type needs static JsonFields(JsonFieldList<T>&)");
        out.push_back('{');
        JsonFieldList<V> list(&v, &out);
        V::JsonFields(list);
        out.push_back('}');
    }
}

template <class V>
bool JsonRecord::FromJson(const Json& j, V& v) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
        // A number the field cannot hold is refused, not wrapped into range.
        if (!detail::IntegerInRange<V>(j)) return false;
        v = j.get<V>();
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!j.is_number()) return false;
        // Beyond the field's range (1e39 for a float) the nearest finite value:
        // the record still reads, and what is written back reads again.
        constexpr double kMax = static_cast<double>(std::numeric_limits<V>::max());
        v = static_cast<V>(std::clamp(j.get<double>(), -kMax, kMax));
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
    } else if constexpr (std::is_enum_v<V>) {
        if (!detail::IntegerInRange<int>(j)) return false;
        v = static_cast<V>(j.get<int>());
    } else if constexpr (detail::IsVector<V>::value) {
        if (!j.is_array()) return false;
        V out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FromJson(j[i], out[i])) return false;
        v = std::move(out);
    } else {
        if (!j.is_object()) return false;
        JsonFieldList<V> list(&v, &j);
        V::JsonFields(list);
        return list.Ok();
    }
    return true;
}

}  // namespace orrin
