#include "Android/JavaValue.h"

#include <fmt/format.h>

#include "Android/JavaInstance.h"
#include "Android/JavaObject.h"

namespace orrin {

const char* JavaKindName(JavaKind kind) {
    switch (kind) {
        case JavaKind::Null: return "null";
        case JavaKind::Bool: return "boolean";
        case JavaKind::Int: return "int";
        case JavaKind::Long: return "long";
        case JavaKind::Float: return "float";
        case JavaKind::Double: return "double";
        case JavaKind::String: return "String";
        case JavaKind::Object: return "Object";
    }
    return "?";
}

namespace {
[[noreturn]] void WrongKind(JavaKind have, const char* want) {
    throw JavaException(fmt::format("java.lang.ClassCastException: {} cannot be read as {}", JavaKindName(have), want));
}
}  // namespace

JavaValue::JavaValue(std::shared_ptr<JavaInstance> object) {
    if (object) value_ = std::move(object);
}

JavaValue::JavaValue(const JavaObject& object) : JavaValue(object.Instance()) {}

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

const std::shared_ptr<JavaInstance>& JavaValue::Instance() const {
    static const std::shared_ptr<JavaInstance> none;
    if (auto* v = std::get_if<std::shared_ptr<JavaInstance>>(&value_)) return *v;
    return none;
}

std::string JavaValue::ToString() const {
    switch (Kind()) {
        case JavaKind::Null: return "null";
        case JavaKind::Bool: return std::get<bool>(value_) ? "true" : "false";
        case JavaKind::Int: return std::to_string(std::get<int32_t>(value_));
        case JavaKind::Long: return std::to_string(std::get<int64_t>(value_));
        case JavaKind::Float: return fmt::format("{}", std::get<float>(value_));
        case JavaKind::Double: return fmt::format("{}", std::get<double>(value_));
        case JavaKind::String: return std::get<std::string>(value_);
        case JavaKind::Object: return std::get<std::shared_ptr<JavaInstance>>(value_)->ToString();
    }
    return {};
}

std::string JavaValue::Describe() const {
    if (Kind() == JavaKind::String) return "\"" + std::get<std::string>(value_) + "\"";
    return ToString();
}

std::string DescribeArgKinds(const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        if (args[i].Kind() == JavaKind::Object) {
            std::string name = args[i].Instance()->ClassName();
            out += name.substr(name.find_last_of('.') + 1);
        } else {
            out += JavaKindName(args[i].Kind());
        }
    }
    return out + ")";
}

std::string DescribeArgValues(const JavaArgs& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].Describe();
    }
    return out;
}

}  // namespace orrin
