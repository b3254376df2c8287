#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "Android/JavaValue.h"

namespace orrin {

// Something living on the Java side of the bridge: an object of a simulated
// class on the desktop, a global reference on a phone, or one of the game's
// proxies. SDK threads use instances too, so implementations are thread-safe.
class JavaInstance {
public:
    virtual ~JavaInstance() = default;

    // The runtime class name ("com.xiaomi.ad.mediation.MMAdConfig").
    virtual std::string ClassName() const = 0;
    // True for the class itself, its superclasses and its interfaces.
    virtual bool IsInstanceOf(std::string_view classOrInterface) const = 0;
    // Calls a method by name; throws JavaException when no method of that
    // name takes these arguments, or when the method throws.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args) = 0;
    virtual JavaValue GetField(const std::string& name) const = 0;
    virtual void SetField(const std::string& name, const JavaValue& value) = 0;
    // Java's toString().
    virtual std::string ToString() const = 0;
};

}  // namespace orrin
