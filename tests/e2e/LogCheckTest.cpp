// The checker the clean-log session relies on: it must catch what a session
// may leave behind, or that session proves nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LogCheck.h"

namespace orrin::test {
namespace {

// One log and the faults it must give. The name also becomes the test's name, so it must be unique
// and hold only characters GoogleTest accepts there, with no spaces.
struct LogCase {
    const char* name;
    const char* log;
    std::vector<std::string> faults;  // in order, each as a part of the fault's text
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes, so it must stay in the same namespace as LogCase.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class LogCheckCases : public ::testing::TestWithParam<LogCase> {};

// Shared by every case, so a log may hold this text once at warning or error level. The second one
// is the fault that two of the cases look for.
const LogCheck::Expected kExpected{{"Init game data!", 1}};

// Compares the faults by position, each expected string needing only to occur somewhere in the
// found one, so a case can leave out the end of a long message.
TEST_P(LogCheckCases, FlagsWhatACleanSessionMustNotLeave) {
    const std::vector<std::string> found = LogCheck::Faults(GetParam().log, kExpected);
    // Stops here on a count mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(found.size(), GetParam().faults.size()) << ::testing::PrintToString(found);
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NE(found[i].find(GetParam().faults[i]), std::string::npos) << found[i];
}

// Each case bends one rule of the checker. The last one shows that the lookup is exact: the
// allowed text followed by an object's name is still unexpected.
INSTANTIATE_TEST_SUITE_P(
    LogCheck, LogCheckCases,
    ::testing::Values(
        LogCase{"InfoLinesAndTheExpectedWarningOnce",
                "2026-12-25 10:06:16.755 [W] Init game data!\n"
                "2026-12-25 10:06:16.860 [I] 广告控制器初始化完成\n",
                {}},
        LogCase{"AWarningAndAnError",
                "2026-12-25 10:06:18.034 [W] WaterThrower: no tracking-point template; plain nodes stand in\n"
                "2026-12-25 10:06:20.000 [E] PrivacyPanel 未找到！\n",
                {"line 1: unexpected [W] WaterThrower", "line 2: unexpected [E] PrivacyPanel"}},
        LogCase{"AnExpectedWarningTooOften",
                "2026-12-25 10:06:16.755 [W] Init game data!\n"
                "2026-12-25 10:06:17.755 [W] Init game data!\n",
                {"line 2: [W] Init game data! more than 1"}},
        LogCase{"AnExpectedTextAtErrorLevelCountsToo",
                "2026-12-25 10:06:16.755 [W] Init game data!\n"
                "2026-12-25 10:06:17.755 [E] Init game data!\n",
                {"line 2: [E] Init game data! more than 1"}},
        LogCase{"AnEmptyMessageAndABlankLine",
                "2026-12-25 10:06:18.230 [I] \n"
                "2026-12-25 10:06:18.231 [I] ok\n"
                "\n",
                {"line 1: empty line", "line 3: empty line"}},
        LogCase{"AMessageOverTwoLinesKeepsItsLevel",
                "2026-12-25 10:06:18.230 [I] two\n"
                "lines\n"
                "2026-12-25 10:06:18.231 [E] first\n"
                "second\n",
                {"line 3: unexpected [E] first", "line 4: unexpected [E] second"}},
        LogCase{"AWarningWithItsObjectNamed",
                "2026-12-25 10:06:18.230 [W] Init game data! [Profile (Singleton)]\n",
                {"unexpected [W] Init game data! [Profile (Singleton)]"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test
