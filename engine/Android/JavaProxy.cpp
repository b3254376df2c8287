/*
 * Lets C++ code stand in for a Java interface by answering calls from a table of bound methods.
 * Invoke searches that table first and then falls back to the basic java.lang.Object methods.
 * Field access throws, as a proxy carries no fields.
 */
#include "Android/JavaProxy.h"

#include <fmt/format.h>

#include <cstdint>

#include "Android/JavaException.h"

namespace orrin {

JavaProxy::JavaProxy(std::string interfaceName) : interface_(std::move(interfaceName)) {}

std::string JavaProxy::ClassName() const { return "$Proxy(" + interface_ + ")"; }

bool JavaProxy::IsInstanceOf(std::string_view classOrInterface) const {
    return classOrInterface == interface_ || classOrInterface == "java.lang.Object" ||
           classOrInterface == "java.lang.reflect.Proxy";
}

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
    // Name and argument count together select a binding, so overloads of different arity can
    // coexist; with equal arity the first one bound wins. Searching here first also lets a
    // subclass bind its own toString, hashCode or equals.
    for (const Binding& b : bindings_)
        if (b.name == method && b.arity == args.size()) return b.call(args);
    if (method == "toString" && args.empty()) return JavaValue(ToString());
    // The mask keeps the low 31 bits, so the result fits a non-negative Java int: an address
    // ending in 80000010 (hex) gives 16.
    if (method == "hashCode" && args.empty())
        return JavaValue(static_cast<int32_t>(reinterpret_cast<uintptr_t>(this) & 0x7fffffff));
    if (method == "equals" && args.size() == 1) return JavaValue(args[0].Instance().get() == this);
    throw JavaException(fmt::format("java.lang.NoSuchMethodError: {} has no method {}{}", interface_, method,
                                    DescribeArgKinds(args)));
}

JavaValue JavaProxy::GetField(const std::string& name) const {
    throw JavaException(fmt::format("java.lang.NoSuchFieldError: proxy of {} has no field {}", interface_, name));
}

void JavaProxy::SetField(const std::string& name, const JavaValue&) {
    throw JavaException(fmt::format("java.lang.NoSuchFieldError: proxy of {} has no field {}", interface_, name));
}

std::string JavaProxy::ToString() const {
    return fmt::format("{}@{:x}", ClassName(), reinterpret_cast<uintptr_t>(this) & 0xffffffff);
}

}  // namespace orrin
