#pragma once
#include <memory>
#include <string>

#include "Android/JavaValue.h"

namespace orrin {

class JavaInstance;

// A class as the back end knows it: what JavaClass and JavaObject's
// constructor resolve a class name to.
class JavaClassDef {
public:
    virtual ~JavaClassDef() = default;
    virtual const std::string& Name() const = 0;
    // `new Name(args)`; throws JavaException when no constructor takes them.
    virtual std::shared_ptr<JavaInstance> New(const JavaArgs& args) = 0;
    virtual JavaValue InvokeStatic(const std::string& method, const JavaArgs& args) = 0;
    virtual JavaValue GetStaticField(const std::string& name) = 0;
};

}  // namespace orrin
