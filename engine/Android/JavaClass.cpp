/*
 * Looks a class name up once in the current Java runtime, then forwards static calls and field
 * reads to the definition it keeps.
 */
#include "Android/JavaClass.h"

#include "Android/JavaRuntime.h"

namespace orrin {

JavaClass::JavaClass(const std::string& name) : def_(JavaRuntime::Require()->FindClass(name)) {}

JavaValue JavaClass::InvokeStatic(const std::string& method, const JavaArgs& args) const {
    return def_->InvokeStatic(method, args);
}

JavaValue JavaClass::ReadStatic(const std::string& field) const { return def_->GetStaticField(field); }

}  // namespace orrin
