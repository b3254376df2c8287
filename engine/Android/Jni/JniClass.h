#pragma once
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Android/JavaClassDef.h"
#include "Android/JavaValue.h"

namespace orrin {

class JniRuntime;

// A Java class reached through JNI, held by a global reference for the life
// of the process. Members are looked up by name and by the kinds of the
// arguments, once; the call then goes through JNI with the member's exact
// signature, and an object argument that the cached member would not accept
// is looked up again rather than passed to JNI unchecked.
class JniClass : public JavaClassDef {
public:
    JniClass(JniRuntime& runtime, std::string name, jclass globalRef);
    ~JniClass() override;

    const std::string& Name() const override { return name_; }
    std::shared_ptr<JavaInstance> New(const JavaArgs& args) override;
    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args) override;
    JavaValue GetStaticField(const std::string& name) override;

    // Used by JniObject; `self` is an instance of this class.
    JavaValue InvokeOn(jobject self, const std::string& method, const JavaArgs& args);
    JavaValue ReadField(jobject self, const std::string& name);
    void WriteField(jobject self, const std::string& name, const JavaValue& value);
    bool IsA(JNIEnv* env, jobject object) const { return env->IsInstanceOf(object, class_); }
    jclass Ref() const { return class_; }

private:
    enum class Kind { Constructor, Static, Instance };
    struct Member {
        jmethodID id = nullptr;
        std::vector<std::string> params;  // JNI descriptors
        std::string returns;
        std::vector<jclass> paramClasses;  // global refs for object parameters
        // For object arrays passed to an array of a class narrower than
        // Object: that element class (global refs); otherwise null.
        std::vector<jclass> componentClasses;
    };
    struct FieldInfo {
        jfieldID id = nullptr;
        std::string type;
    };

    JavaValue Call(jobject self, const std::string& method, const JavaArgs& args, Kind kind);
    const Member& Resolve(JNIEnv* env, const std::string& method, const std::string& kinds,
                          const std::vector<jobject>& objects, const JavaArgs& args, Kind kind);
    const FieldInfo& Field(JNIEnv* env, const std::string& name, bool isStatic);
    JavaValue Returned(JNIEnv* env, const std::string& type, jvalue v);

    JniRuntime& runtime_;
    std::string name_;
    jclass class_;
    std::mutex mutex_;
    // Node-based: a member found once stays where it is.
    std::map<std::string, Member> members_;
    std::map<std::string, FieldInfo> fields_;
};

}  // namespace orrin
