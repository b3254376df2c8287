/*
 * Scans a log line by line and returns one fault string per problem, in line order. A stamped line
 * sets the level, and unstamped lines after it are judged at that level.
 */
#include "LogCheck.h"

#include <regex>
#include <sstream>

namespace orrin::test {

std::vector<std::string> LogCheck::Faults(const std::string& logText, const Expected& expected) {
    // spdlog's level letters: trace, debug, info, warning, error, critical.
    static const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[([TDIWEC])\] ?(.*)$)");
    std::vector<std::string> faults;
    std::map<std::string, int> seen;
    std::istringstream in(logText);
    std::string line;
    // Text before the first stamp counts as info, so only its empty lines are reported.
    char level = 'I';
    for (int number = 1; std::getline(in, line); ++number) {
        // A regex dot does not match a carriage return, so a stamped line that kept one would pass
        // as a continuation.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        std::string text;
        if (std::regex_match(line, m, stamped)) {
            level = m[1].str()[0];
            text = m[2].str();
        } else {
            text = line;  // the rest of a message that spans lines keeps its level
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        if (text.find_first_not_of(" \t") == std::string::npos) {
            faults.push_back(where + "empty line");
            continue;
        }
        if (level != 'W' && level != 'E' && level != 'C') continue;
        // The whole text must match. The count is shared by the three levels: with a limit of 1, a
        // warning and then an error of the same text make the second a fault.
        const auto allowed = expected.find(text);
        if (allowed == expected.end()) {
            faults.push_back(where + "unexpected [" + std::string(1, level) + "] " + text);
        } else if (++seen[text] > allowed->second) {
            faults.push_back(where + "[" + std::string(1, level) + "] " + text + " more than " +
                             std::to_string(allowed->second) + " time(s)");
        }
    }
    return faults;
}

}  // namespace orrin::test
