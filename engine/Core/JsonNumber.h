#pragma once
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace orrin {

// Numbers out of JSON into the engine's own types, with the range checked
// before anything is converted. A hand-edited file or a damaged save may hold
// 1e300 for a count or 18446744073709551615 for an id; a plain cast would wrap
// the one and leave the other undefined. On a fault `out` keeps its value and
// `why` gets a short text for the reader's own log line ("expected an integer
// from 0 to 31" style), so each reader still names its file and pointer.
class JsonNumber {
public:
    using Json = nlohmann::ordered_json;

    // JSON integers and whole floats (3.0, 1e3) that fit in T.
    template <class T>
    static bool ReadInteger(const Json& j, T& out, std::string* why = nullptr) {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
        using L = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (!std::in_range<T>(u)) return IntegerRange<T>(why);
            out = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            if (!std::in_range<T>(i)) return IntegerRange<T>(why);
            out = static_cast<T>(i);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!std::isfinite(d) || std::floor(d) != d) return Fault(why, "expected an integer");
            // min is -2^digits or 0, both exact as doubles; max + 1 is 2^digits.
            const double upper = std::ldexp(1.0, L::digits);
            if (d < static_cast<double>(L::min()) || d >= upper) return IntegerRange<T>(why);
            out = static_cast<T>(d);
            return true;
        }
        return Fault(why, "expected an integer");
    }

    // Finite numbers inside T's range: beyond float's range a value would turn
    // into infinity on the way in and be written back as null.
    template <class T>
    static bool ReadReal(const Json& j, T& out, std::string* why = nullptr) {
        static_assert(std::is_floating_point_v<T>);
        if (!j.is_number()) return Fault(why, "expected a number");
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return RealRange(why, static_cast<double>(std::numeric_limits<T>::max()));
        out = static_cast<T>(d);
        return true;
    }

    template <class T>
    static bool Read(const Json& j, T& out, std::string* why = nullptr) {
        if constexpr (std::is_floating_point_v<T>)
            return ReadReal(j, out, why);
        else
            return ReadInteger(j, out, why);
    }

private:
    static bool Fault(std::string* why, const char* text);
    static bool IntegerRange(std::string* why, long long min, unsigned long long max);
    template <class T>
    static bool IntegerRange(std::string* why) {
        return IntegerRange(why, static_cast<long long>(std::numeric_limits<T>::min()),
                            static_cast<unsigned long long>(std::numeric_limits<T>::max()));
    }
    static bool RealRange(std::string* why, double max);
};

}  // namespace orrin
