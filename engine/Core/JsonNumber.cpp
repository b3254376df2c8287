/*
 * Turns a refused number into the reader's failure: every helper returns false, so a reader can
 * return the call itself, and a null `why` just leaves the text out.
 */
#include "Core/JsonNumber.h"

#include <cstdio>

namespace orrin {

bool JsonNumber::Fault(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

bool JsonNumber::IntegerRange(std::string* why, long long min, unsigned long long max) {
    if (why) *why = "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
    return false;
}

bool JsonNumber::RealRange(std::string* why, double max) {
    if (why) {
        char text[64];
        std::snprintf(text, sizeof text, "expected a number from %g to %g", -max, max);
        *why = text;
    }
    return false;
}

}  // namespace orrin
