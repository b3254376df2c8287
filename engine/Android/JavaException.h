#pragma once
#include <stdexcept>
#include <string>

namespace orrin {

// A failure on the Java side of the bridge: a missing class, method or field,
// an argument of the wrong type, a call on a null object, or an exception the
// Java code threw. The text reads as Java reports it
// ("java.lang.NoSuchMethodError: ...") so logs look the same on a phone.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orrin
