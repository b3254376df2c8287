#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Android/JavaException.h"

namespace orrin {

class JavaInstance;
class JavaObject;

// The Java types a value crossing the bridge can have: the primitives,
// String, objects, and one-dimensional arrays of those.
enum class JavaKind {
    Null,
    Bool,
    Int,
    Long,
    Float,
    Double,
    String,
    Object,
    BoolArray,
    IntArray,
    LongArray,
    FloatArray,
    DoubleArray,
    StringArray,
    ObjectArray
};

// A String[]: an element may be null.
using JavaStringArray = std::vector<std::optional<std::string>>;

// An object array: its elements (null ones as null pointers) and the class
// of the array's elements ("probe.Probe" for a Probe[]). Passed to Java, the
// array is made with the element class the parameter or field declares;
// where nothing declares one (a listener's return value), with this one.
struct JavaObjectArray {
    std::string elementClass = "java.lang.Object";
    std::vector<std::shared_ptr<JavaInstance>> items;
};

const char* JavaKindName(JavaKind kind);

// One argument, return value or field value crossing the bridge. Types are
// kept exact, as a Java method signature would: an int is not a long.
class JavaValue {
public:
    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool v) : value_(v) {}
    JavaValue(int32_t v) : value_(v) {}
    JavaValue(int64_t v) : value_(v) {}
    JavaValue(float v) : value_(v) {}
    JavaValue(double v) : value_(v) {}
    JavaValue(std::string v) : value_(std::move(v)) {}
    JavaValue(std::string_view v) : value_(std::string(v)) {}
    JavaValue(const char* v) : value_(std::string(v ? v : "")) {}
    JavaValue(std::shared_ptr<JavaInstance> object);
    template <class T, class = std::enable_if_t<std::is_base_of_v<JavaInstance, T> &&
                                                !std::is_same_v<T, JavaInstance>>>
    JavaValue(std::shared_ptr<T> object)
        : JavaValue(std::static_pointer_cast<JavaInstance>(std::move(object))) {}
    JavaValue(const JavaObject& object);
    JavaValue(std::vector<bool> v) : value_(std::move(v)) {}
    JavaValue(std::vector<int32_t> v) : value_(std::move(v)) {}
    JavaValue(std::vector<int64_t> v) : value_(std::move(v)) {}
    JavaValue(std::vector<float> v) : value_(std::move(v)) {}
    JavaValue(std::vector<double> v) : value_(std::move(v)) {}
    JavaValue(JavaStringArray v) : value_(std::move(v)) {}
    JavaValue(const std::vector<std::string>& v);
    JavaValue(JavaObjectArray v) : value_(std::move(v)) {}
    // An object array of `elementClass` from handles; null handles are null elements.
    static JavaValue Objects(const std::vector<JavaObject>& items,
                             std::string elementClass = "java.lang.Object");

    JavaKind Kind() const { return static_cast<JavaKind>(value_.index()); }
    bool IsNull() const { return Kind() == JavaKind::Null; }

    // Exact reads; a value of another kind throws JavaException.
    bool AsBool() const;
    int32_t AsInt() const;
    int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    // A null String reads as "".
    std::string AsString() const;
    // A null object reads as a null JavaObject.
    JavaObject AsObject() const;
    const std::shared_ptr<JavaInstance>& Instance() const;
    bool IsArray() const { return Kind() >= JavaKind::BoolArray; }
    // Arrays, exactly as Java typed them: an int[] is not a long[]. A null
    // array reads as an empty one.
    std::vector<bool> AsBoolArray() const;
    std::vector<int32_t> AsIntArray() const;
    std::vector<int64_t> AsLongArray() const;
    std::vector<float> AsFloatArray() const;
    std::vector<double> AsDoubleArray() const;
    JavaStringArray AsStringArray() const;
    // The elements as handles; null elements are null handles.
    std::vector<JavaObject> AsObjectArray() const;
    // The array itself, for the back ends; null unless the kind matches.
    const JavaObjectArray* ObjectArray() const;
    template <class T>
    const T* ArrayOf() const {
        return std::get_if<T>(&value_);
    }

    // Java's text form: "null", "true", "42", the string itself, or the
    // object's toString(); arrays as java.util.Arrays.toString prints them.
    std::string ToString() const;
    // The same, with strings quoted: for call records and error texts.
    std::string Describe() const;

private:
    std::string Describe(bool quoted) const;

    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                 std::shared_ptr<JavaInstance>, std::vector<bool>, std::vector<int32_t>, std::vector<int64_t>,
                 std::vector<float>, std::vector<double>, JavaStringArray, JavaObjectArray>
        value_;
};

using JavaArgs = std::vector<JavaValue>;

// "(int, String, OnExitListner)": the kinds of a call's arguments, for error texts.
std::string DescribeArgKinds(const JavaArgs& args);
// "0, \"abc\", MiAccountInfo{...}": the values of a call's arguments, for records.
std::string DescribeArgValues(const JavaArgs& args);

// Converts a bridge value to the C++ type a caller asked for; throws
// JavaException when the kinds differ. Specialised per type; JavaObject's
// specialisation lives in JavaObject.h.
template <class T>
struct JavaCast;

template <>
struct JavaCast<void> {
    static void From(const JavaValue&) {}
};
template <>
struct JavaCast<JavaValue> {
    static JavaValue From(const JavaValue& v) { return v; }
};
template <>
struct JavaCast<bool> {
    static bool From(const JavaValue& v) { return v.AsBool(); }
};
template <>
struct JavaCast<int32_t> {
    static int32_t From(const JavaValue& v) { return v.AsInt(); }
};
template <>
struct JavaCast<int64_t> {
    static int64_t From(const JavaValue& v) { return v.AsLong(); }
};
template <>
struct JavaCast<float> {
    static float From(const JavaValue& v) { return v.AsFloat(); }
};
template <>
struct JavaCast<double> {
    static double From(const JavaValue& v) { return v.AsDouble(); }
};
template <>
struct JavaCast<std::string> {
    static std::string From(const JavaValue& v) { return v.AsString(); }
};
template <>
struct JavaCast<std::vector<bool>> {
    static std::vector<bool> From(const JavaValue& v) { return v.AsBoolArray(); }
};
template <>
struct JavaCast<std::vector<int32_t>> {
    static std::vector<int32_t> From(const JavaValue& v) { return v.AsIntArray(); }
};
template <>
struct JavaCast<std::vector<int64_t>> {
    static std::vector<int64_t> From(const JavaValue& v) { return v.AsLongArray(); }
};
template <>
struct JavaCast<std::vector<float>> {
    static std::vector<float> From(const JavaValue& v) { return v.AsFloatArray(); }
};
template <>
struct JavaCast<std::vector<double>> {
    static std::vector<double> From(const JavaValue& v) { return v.AsDoubleArray(); }
};
template <>
struct JavaCast<JavaStringArray> {
    static JavaStringArray From(const JavaValue& v) { return v.AsStringArray(); }
};

// Builds the argument list of a call from C++ values.
template <class... A>
JavaArgs MakeJavaArgs(A&&... args) {
    JavaArgs out;
    out.reserve(sizeof...(A));
    (out.emplace_back(std::forward<A>(args)), ...);
    return out;
}

}  // namespace orrin
