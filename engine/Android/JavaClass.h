#pragma once
#include <memory>
#include <string>
#include <utility>

#include "Android/JavaClassDef.h"
#include "Android/JavaObject.h"
#include "Android/JavaValue.h"

namespace orrin {

// A Java class opened by its full name ("com.xiaomi.gamecenter.sdk.MiCommplatform";
// nested classes as "Outer$Inner"): static calls and static field reads.
// Opening a class the Java side does not have throws JavaException
// (ClassNotFoundException).
class JavaClass {
public:
    explicit JavaClass(const std::string& name);

    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        return JavaCast<R>::From(InvokeStatic(method, MakeJavaArgs(std::forward<A>(args)...)));
    }
    template <class T>
    T GetStatic(const std::string& field) const {
        return JavaCast<T>::From(ReadStatic(field));
    }

    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args) const;
    JavaValue ReadStatic(const std::string& field) const;

    const std::string& Name() const { return def_->Name(); }
    // As Java prints a class: "class com.orrin.player.OrrinPlayer".
    std::string ToString() const { return "class " + Name(); }

private:
    std::shared_ptr<JavaClassDef> def_;
};

}  // namespace orrin
