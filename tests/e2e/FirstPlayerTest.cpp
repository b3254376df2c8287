// A newcomer's first session, in the window, with the pointer alone: the
// game's --player mode reads the buttons off the screen and taps them (the
// privacy panel, the store's sign-in, the boards, the reward screen, an
// upgrade, the shop) and steers levels 1 to 6 by dragging the floating
// joystick. Its report, the screenshots it took of every screen and the log
// the session left are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "LogCheck.h"
#include "ShotCheck.h"
#include "engine/Render/XvfbDisplay.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::smatch> All(const std::string& text, const std::regex& re) {
    std::vector<std::smatch> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(*it);
    return out;
}

// The player's taps as "label on screen".
std::vector<std::string> Taps(const std::string& output) {
    static const std::regex tap(R"(player: [\d.]+ s: taps '([^']*)' on (.*) at \()");
    std::vector<std::string> out;
    for (const std::smatch& m : All(output, tap)) out.push_back(m[1].str() + " on " + m[2].str());
    return out;
}

// The resources as shipped, but for a store simulator that leaves its
// sign-in button to the player: by default it presses the button itself a
// moment after the dialog opens, standing in for someone who is not there.
// Everything else is a link to the project's own.
fs::path ResourcesWaitingForTheSignIn(const fs::path& dir) {
    const fs::path shipped = FF_ASSETS_DIR;
    fs::create_directories(dir / "settings");
    for (const fs::directory_entry& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "settings") fs::create_symlink(e.path(), dir / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "settings"))
        if (e.path().filename() != "StoreSimulator.json")
            fs::create_symlink(e.path(), dir / "settings" / e.path().filename());
    nlohmann::json simulator = nlohmann::json::parse(ReadFile(shipped / "settings" / "StoreSimulator.json"));
    simulator["login"]["autoPress"] = "none";
    std::ofstream(dir / "settings" / "StoreSimulator.json") << simulator.dump(2);
    return dir;
}

int Count(const std::vector<std::string>& taps, const std::string& what) {
    return static_cast<int>(std::count(taps.begin(), taps.end(), what));
}

TEST(FirstPlayer, ANewcomerWithOnlyThePointerGetsThroughEveryScreenAndWinsLevelsOneToSix) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "FirstPlayer";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path data = out / "data", shots = out / "shots";
    std::vector<std::string> env = GameProcess::WindowEnv();
    for (std::string& e : env)
        if (e.rfind("FF_ASSETS=", 0) == 0)
            e = "FF_ASSETS=" + ResourcesWaitingForTheSignIn(out / "assets").string();

    const GameProcess::Result run =
        GameProcess::Run({"--java", "sim", "--data-dir", data.string(), "--seed", "7", "--player", shots.string()},
                         (out / "player.out").string(), 330, env);
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_EQ(run.signal, 0) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string& report = run.output;
    EXPECT_EQ(report.find("player: FAILED"), std::string::npos) << report;
    EXPECT_EQ(report.find("player: fault on"), std::string::npos) << "a label is clipped or overlaps:\n"
                                                                  << report;
    EXPECT_NE(report.find("player: done: 6 levels won"), std::string::npos) << report;

    // Levels 1 to 6 in order, each started by a touch and won.
    const std::vector<std::smatch> starts =
        All(report, std::regex(R"(player: [\d.]+ s: level (\d+) starts)"));
    const std::vector<std::smatch> wins = All(report, std::regex(R"(player: [\d.]+ s: level (\d+) won)"));
    ASSERT_EQ(starts.size(), 6u) << report;
    ASSERT_EQ(wins.size(), 6u) << report;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::stoi(starts[static_cast<size_t>(i)][1].str()), i + 1) << report;
        EXPECT_EQ(std::stoi(wins[static_cast<size_t>(i)][1].str()), i + 1) << report;
    }
    EXPECT_EQ(All(report, std::regex(R"(presses the joystick's area at)")).size(), 6u) << report;

    // Every screen on the way was answered by a tap on what it shows.
    const std::vector<std::string> taps = Taps(report);
    EXPECT_EQ(Count(taps, "AGREE on PRIVACY POLICY"), 1) << report;
    EXPECT_EQ(Count(taps, "SIGN IN on Mi Account"), 1) << report;
    EXPECT_EQ(Count(taps, "CONTINUE on LEADERBOARD"), 6) << report;  // a board after every win
    EXPECT_EQ(Count(taps, "NO, THANKS on NEW SKIN!"), 1) << report;  // the chapter's reward after level 5
    EXPECT_EQ(Count(taps, "SHOP on warm-up"), 1) << report;
    EXPECT_EQ(Count(taps, "X on SKINS"), 1) << report;
    const int upgrades = static_cast<int>(std::count_if(taps.begin(), taps.end(), [](const std::string& t) {
        return std::regex_search(t, std::regex(R"(^(HOSE|RANGE|TANK|POWER) LVL \d+ \d+\$ on warm-up$)"));
    }));
    EXPECT_GE(upgrades, 1) << report;

    // The time to level 6 and what took it.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(report, m, std::regex(R"(player: level 6 started ([\d.]+) s after launch)")))
        << report;
    EXPECT_LT(std::stod(m[1].str()), 180.0) << report;
    EXPECT_NE(report.find("player: real seconds per screen, most first:"), std::string::npos) << report;

    // A picture of every distinct screen, each with something drawn on it.
    const std::vector<std::smatch> pictures =
        All(report, std::regex(R"(player: [\d.]+ s: screenshot of (.*): (\S+\.png))"));
    std::vector<std::string> pictured;
    for (const std::smatch& p : pictures) {
        pictured.push_back(p[1].str());
        ShotCheck shot;
        ASSERT_TRUE(shot.Load(p[2].str())) << shot.Why();
        EXPECT_GT(shot.DistinctColours(), 200u) << p[2].str() << " looks blank";
        EXPECT_LT(shot.CommonestShare(), 0.5f) << p[2].str() << " looks blank";
    }
    for (const std::string& screen : pictured)
        EXPECT_EQ(std::count(pictured.begin(), pictured.end(), screen), 1) << screen << " was pictured twice";
    for (const char* screen : {"PRIVACY POLICY", "warm-up", "Mi Account", "LEVEL CLEAR!", "LEADERBOARD",
                               "SKINS", "NEW SKIN!", "level 6 in play"})
        EXPECT_EQ(std::count(pictured.begin(), pictured.end(), screen), 1) << screen << " was not pictured";

    // The log: the consent, the sign-in, and nothing else amiss beyond a
    // first launch and the upgrade button's own lines for each purchase.
    const std::string log = ReadFile(data / "firefighter.log");
    EXPECT_NE(log.find("OnShowPrivacy: User agreed to privacy, notifying SDK."), std::string::npos) << log;
    EXPECT_NE(log.find("登录成功: uid="), std::string::npos) << log;
    const LogCheck::Expected expected{{"Init game data!", 1},
                                      {"Init Achievement data!", 1},
                                      {"触发广告点击", upgrades},
                                      {"又升级了", upgrades},
                                      {"升级！", upgrades}};
    std::string faults;
    for (const std::string& f : LogCheck::Faults(log, expected)) faults += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace orrin::test
