#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Android/JavaInstance.h"
#include "Android/JavaObject.h"
#include "Android/JavaValue.h"

namespace orrin {

// Game code implementing a Java interface (a listener). Pass it to a Java
// call as a std::shared_ptr; the Java side then calls its methods by name, on
// its own threads. A subclass either binds its methods by name in its
// constructor:
//
//     SDKExitCallback(...) : JavaProxy("com.xiaomi.gamecenter.sdk.OnExitListner") {
//         Bind("onExit", &SDKExitCallback::onExit);
//     }
//
// or overrides Invoke. A method neither bound nor handled throws
// NoSuchMethodError back to the caller, as Java would.
class JavaProxy : public JavaInstance {
public:
    explicit JavaProxy(std::string interfaceName);

    const std::string& InterfaceName() const { return interface_; }

    std::string ClassName() const override;
    bool IsInstanceOf(std::string_view classOrInterface) const override;
    // Runs the bound method of that name and arity; toString, hashCode and
    // equals answer as java.lang.Object's do.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;
    JavaValue GetField(const std::string& name) const override;
    void SetField(const std::string& name, const JavaValue& value) override;
    std::string ToString() const override;

protected:
    // Binds a member function under a Java method name. Call only from the
    // constructor: SDK threads read the bindings without a lock.
    template <class Self, class R, class... A>
    void Bind(std::string name, R (Self::*method)(A...)) {
        Self* self = static_cast<Self*>(this);
        bindings_.push_back(Binding{std::move(name), sizeof...(A), [self, method](const JavaArgs& args) {
                                        return CallBound(self, method, args, std::index_sequence_for<A...>{});
                                    }});
    }

private:
    struct Binding {
        std::string name;
        size_t arity;
        std::function<JavaValue(const JavaArgs&)> call;
    };

    template <class Self, class R, class... A, size_t... I>
    static JavaValue CallBound(Self* self, R (Self::*method)(A...), const JavaArgs& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (self->*method)(JavaCast<std::decay_t<A>>::From(args[I])...);
            return JavaValue();
        } else {
            return JavaValue((self->*method)(JavaCast<std::decay_t<A>>::From(args[I])...));
        }
    }

    std::string interface_;
    std::vector<Binding> bindings_;
};

}  // namespace orrin
