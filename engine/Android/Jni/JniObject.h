#pragma once
#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

#include "Android/JavaInstance.h"

namespace orrin {

class JniClass;
class JniRuntime;

// A Java object held through JNI. It owns one global reference, released
// when the last JavaObject handle lets go; the runtime hands out one
// JniObject per live Java object, so two handles to the same object compare
// equal.
class JniObject : public JavaInstance {
public:
    JniObject(JniRuntime& runtime, std::shared_ptr<JniClass> cls, jobject globalRef);
    ~JniObject() override;

    std::string ClassName() const override;
    bool IsInstanceOf(std::string_view classOrInterface) const override;
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;
    JavaValue GetField(const std::string& name) const override;
    void SetField(const std::string& name, const JavaValue& value) override;
    std::string ToString() const override;

    jobject Ref() const { return ref_; }

private:
    JniRuntime& runtime_;
    std::shared_ptr<JniClass> class_;
    jobject ref_;
};

}  // namespace orrin
