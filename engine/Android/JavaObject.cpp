/*
 * Forwards construction, calls and field access from a shared handle to the Java instance behind
 * it. Invoke, ReadField and WriteField first check for a null handle and throw, while ToString,
 * ClassName and IsInstanceOf accept one and answer with empty text or false.
 */
#include "Android/JavaObject.h"

#include <fmt/format.h>

#include "Android/JavaClassDef.h"
#include "Android/JavaException.h"
#include "Android/JavaRuntime.h"

namespace orrin {

std::shared_ptr<JavaInstance> JavaObject::Construct(const std::string& className, const JavaArgs& args) {
    return JavaRuntime::Require()->FindClass(className)->New(args);
}

// The member name goes into the error text, so a call of "show" on a null handle reports: Attempt
// to use 'show' on a null object.
void JavaObject::RequireNotNull(std::string_view what) const {
    if (!instance_)
        throw JavaException(fmt::format("java.lang.NullPointerException: Attempt to use '{}' on a null object", what));
}

JavaValue JavaObject::Invoke(const std::string& method, const JavaArgs& args) const {
    RequireNotNull(method);
    return instance_->Invoke(method, args);
}

JavaValue JavaObject::ReadField(const std::string& field) const {
    RequireNotNull(field);
    return instance_->GetField(field);
}

void JavaObject::WriteField(const std::string& field, const JavaValue& value) const {
    RequireNotNull(field);
    instance_->SetField(field, value);
}

std::string JavaObject::ToString() const { return instance_ ? instance_->ToString() : std::string(); }

std::string JavaObject::ClassName() const { return instance_ ? instance_->ClassName() : std::string(); }

bool JavaObject::IsInstanceOf(std::string_view classOrInterface) const {
    return instance_ && instance_->IsInstanceOf(classOrInterface);
}

}  // namespace orrin
