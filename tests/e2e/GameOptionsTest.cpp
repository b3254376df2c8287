// The window-only options refuse what they cannot use, before any window
// opens, with one line that names the fault (no display needed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "GameProcess.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// One row of the table below. `name` is both the row's output folder and its test's suffix, so it
// must be unique and hold only letters, digits and underscores.
struct BadOptions {
    const char* name;
    std::vector<std::string> args;  // "@script" stands for a script file holding `script`
    const char* script;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadOptions; without it a failure would show the row as raw bytes.
void PrintTo(const BadOptions& c, std::ostream* os) {
    *os << c.name;
}

class GameOptions : public ::testing::TestWithParam<BadOptions> {};

TEST_P(GameOptions, AreRefusedWithALineNamingTheFault) {
    const BadOptions& c = GetParam();
    const fs::path dir = fs::path(FF_E2E_OUT) / "options" / c.name;
    fs::create_directories(dir);
    std::vector<std::string> args{"--data-dir", (dir / "data").string()};
    for (const std::string& a : c.args) {
        if (a != "@script") {
            args.push_back(a);
            continue;
        }
        const fs::path script = dir / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(script) << c.script;
        args.push_back(script.string());
    }
    // The empty DISPLAY replaces an inherited one, so a run whose options were let through finds
    // no X display to open.
    const GameProcess::Result r = GameProcess::Run(args, (dir / "game.log").string(), 60, {"DISPLAY="});
    ASSERT_TRUE(r.started);
    // A killed or crashed run leaves -1 here and a program that could not be executed gives 127,
    // so neither passes for a refusal.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Window, GameOptions,
    ::testing::Values(
        BadOptions{"UnknownEvent",
                   {"--input-script", "@script"},
                   "0.5 down 10 10\n0.7 jump 1 2\n",
                   "line 2: unknown event 'jump'"},
        BadOptions{"DownWithoutPosition",
                   {"--input-script", "@script"},
                   "# tap\n\n1 down 40\n",
                   "line 3: down needs x and y"},
        BadOptions{"NegativeTime", {"--input-script", "@script"}, "-1 up\n", "line 1: '-1' is not a time"},
        BadOptions{"UnknownKey", {"--input-script", "@script"}, "2 key home\n", "line 1: unknown key 'home'"},
        BadOptions{
            "MissingScript", {"--input-script", "/nonexistent/script.txt"}, "", "cannot read the file"},
        BadOptions{"ShotWithoutTime", {"--screenshot-at", "shot.png"}, "", "wants TIME=FILE.png"},
        BadOptions{"ShotWithoutFile", {"--screenshot-at", "2="}, "", "wants TIME=FILE.png"},
        BadOptions{"NoBenchFrames", {"--bench-frames", "0"}, "", "bad frame count"},
        BadOptions{"HeadlessBench", {"--headless", "--bench-frames", "10"}, "", "need a window"},
        // Attempts are headless unless the window's bot plays them.
        BadOptions{"AutoplayWithAScript", {"--autoplay", "3", "--input-script", "@script"}, "1 up\n", "need a window"}),
    [](const ::testing::TestParamInfo<BadOptions>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test
