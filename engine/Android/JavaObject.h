#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Android/JavaInstance.h"
#include "Android/JavaValue.h"

namespace orrin {

// A handle to an object on the Java side. Copies share the object. Calls
// throw JavaException when the Java side has no such method or field, when
// the types do not match, or when the handle is null.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}
    // `new className(args...)` on the Java side.
    template <class... A>
    explicit JavaObject(const std::string& className, A&&... args)
        : instance_(Construct(className, MakeJavaArgs(std::forward<A>(args)...))) {}
    explicit JavaObject(const char* className) : JavaObject(std::string(className)) {}

    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        return JavaCast<R>::From(Invoke(method, MakeJavaArgs(std::forward<A>(args)...)));
    }
    template <class T>
    T Get(const std::string& field) const {
        return JavaCast<T>::From(ReadField(field));
    }
    template <class T>
    void Set(const std::string& field, T&& value) const {
        WriteField(field, JavaValue(std::forward<T>(value)));
    }

    JavaValue Invoke(const std::string& method, const JavaArgs& args) const;
    JavaValue ReadField(const std::string& field) const;
    void WriteField(const std::string& field, const JavaValue& value) const;

    // The object's toString(); a null handle gives "" (logs print absent
    // objects as empty text).
    std::string ToString() const;
    std::string ClassName() const;
    bool IsInstanceOf(std::string_view classOrInterface) const;

    bool IsNull() const { return instance_ == nullptr; }
    explicit operator bool() const { return instance_ != nullptr; }
    const std::shared_ptr<JavaInstance>& Instance() const { return instance_; }
    // Same Java object.
    bool operator==(const JavaObject& other) const { return instance_ == other.instance_; }

private:
    static std::shared_ptr<JavaInstance> Construct(const std::string& className, const JavaArgs& args);
    void RequireNotNull(std::string_view what) const;

    std::shared_ptr<JavaInstance> instance_;
};

template <>
struct JavaCast<JavaObject> {
    static JavaObject From(const JavaValue& v) { return v.AsObject(); }
};
template <>
struct JavaCast<std::vector<JavaObject>> {
    static std::vector<JavaObject> From(const JavaValue& v) { return v.AsObjectArray(); }
};

}  // namespace orrin
