// A player's first session from start to quit, in the window: the privacy
// panel answered by a tap on AGREE, five levels played by the bot through
// the joystick, quit. The log it leaves in the data folder (firefighter.log)
// must hold no warning, no error and no empty line beyond what a first
// launch is meant to say; the next launch on the same folder must say nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "GameProcess.h"
#include "LogCheck.h"
#include "Storage/Prefs.h"
#include "engine/Render/XvfbDisplay.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// A first launch finds no saved progress and no saved missions, and says so
// once each; nothing else is expected.
const LogCheck::Expected kFirstLaunch{{"Init game data!", 1}, {"Init Achievement data!", 1}};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Attempts(const std::string& output) {
    static const std::regex line(R"((^|\n)attempt \d+: level \d+, )");
    return static_cast<int>(std::distance(std::sregex_iterator(output.begin(), output.end(), line),
                                          std::sregex_iterator()));
}

std::string Listed(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += "  " + f + "\n";
    return all;
}

TEST(CleanLog, AFirstSessionOfFiveLevelsAndTheNextLaunchLogNoWarningErrorOrEmptyLine) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "CleanLog";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path data = out / "data";
    const fs::path script = out / "agree.txt";
    std::ofstream(script) << "# the privacy panel's AGREE button\n0.8 down 370 705\n0.9 up\n";

    const GameProcess::Result first =
        GameProcess::Run({"--java", "sim", "--data-dir", data.string(), "--seed", "7", "--bot", "--autoplay", "5", "--input-script",
                          script.string()},
                         (out / "first.out").string(), 300, GameProcess::WindowEnv());
    ASSERT_TRUE(first.started);
    ASSERT_FALSE(first.timedOut) << first.output;
    ASSERT_EQ(first.signal, 0) << first.output;
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(Attempts(first.output), 5) << first.output;
    const std::string firstLog = ReadFile(data / "firefighter.log");
    // The consent was given on the panel and started the store.
    EXPECT_NE(firstLog.find("OnShowPrivacy: User agreed to privacy, notifying SDK."), std::string::npos) << firstLog;
    std::ofstream(out / "first-launch.log") << firstLog;  // the next launch starts the file afresh
    const std::vector<std::string> firstFaults = LogCheck::Faults(firstLog, kFirstLaunch);
    EXPECT_TRUE(firstFaults.empty()) << "first launch:\n" << Listed(firstFaults);

    ASSERT_TRUE(Prefs::Open((data / "prefs.db").string()));
    EXPECT_EQ(Prefs::GetInt("AgreedToPrivacy"), 1);
    Prefs::Close();

    const GameProcess::Result next = GameProcess::Run(
        {"--java", "sim", "--data-dir", data.string(), "--seed", "8", "--bot", "--autoplay", "1"}, (out / "next.out").string(), 180,
        GameProcess::WindowEnv());
    ASSERT_TRUE(next.started);
    ASSERT_FALSE(next.timedOut) << next.output;
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(Attempts(next.output), 1) << next.output;
    const std::string nextLog = ReadFile(data / "firefighter.log");
    // A consented launch signs in by itself, well inside the bot's level.
    EXPECT_NE(nextLog.find("登录成功: uid="), std::string::npos) << nextLog;
    const std::vector<std::string> nextFaults = LogCheck::Faults(nextLog);
    EXPECT_TRUE(nextFaults.empty()) << "next launch:\n" << Listed(nextFaults);
}

}  // namespace
}  // namespace orrin::test
