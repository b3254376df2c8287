/*
 * Presents one Java object to the game as a JavaInstance by handing its global reference to its
 * JniClass, which does the lookups, calls and field access.
 */
#include "Android/Jni/JniObject.h"

#include "Android/JavaException.h"
#include "Android/Jni/JniClass.h"
#include "Android/Jni/JniRuntime.h"

namespace orrin {

JniObject::JniObject(JniRuntime& runtime, std::shared_ptr<JniClass> cls, jobject globalRef)
    : runtime_(runtime), class_(std::move(cls)), ref_(globalRef) {}

JniObject::~JniObject() {
    // The last handle may go on any thread, attached or not.
    if (JNIEnv* env = JniRuntime::Env()) env->DeleteGlobalRef(ref_);
}

std::string JniObject::ClassName() const {
    return class_->Name();
}

bool JniObject::IsInstanceOf(std::string_view classOrInterface) const {
    try {
        // The cast relies on JniRuntime::FindClass handing out JniClass objects, the type its
        // cache is filled with.
        auto def = std::static_pointer_cast<JniClass>(runtime_.FindClass(std::string(classOrInterface)));
        return def->IsA(JniRuntime::Env(), ref_);
    } catch (const JavaException&) {
        return false;  // a class Java does not have has no instances
    }
}

JavaValue JniObject::Invoke(const std::string& method, const JavaArgs& args) {
    return class_->InvokeOn(ref_, method, args);
}

JavaValue JniObject::GetField(const std::string& name) const {
    return class_->ReadField(ref_, name);
}

void JniObject::SetField(const std::string& name, const JavaValue& value) {
    class_->WriteField(ref_, name, value);
}

std::string JniObject::ToString() const {
    // This is an ordinary Java call, so an exception thrown by the object's toString comes out as
    // a JavaException.
    return class_->InvokeOn(ref_, "toString", {}).AsString();
}

}  // namespace orrin
