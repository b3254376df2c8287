#pragma once
#include <map>
#include <string>
#include <vector>

namespace orrin::test {

// Reads the game's log file ("2026-12-25 10:06:16.755 [W] text") and lists
// what a clean session must not leave in it: every warning and error that
// is not expected, an expected one seen more often than allowed, and every
// line with no text. A line without the time stamp continues the one before.
class LogCheck {
public:
    // Message text -> how many times it may appear as a warning or an error.
    using Expected = std::map<std::string, int>;

    // One entry per fault, each naming the line it is on.
    static std::vector<std::string> Faults(const std::string& logText, const Expected& expected = {});
};

}  // namespace orrin::test
