// The real executable in a window on a private Xvfb (Mesa's software
// OpenGL), played through an input script: what a player sees at warm-up,
// while spraying the first fire of level 1 and after the win. Screenshots go
// to e2e-shots/<test>/ in the build folder (FF_E2E_OUT); nothing is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "HudRegions.h"
#include "ShotCheck.h"
#include "engine/Render/XvfbDisplay.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;
using Region = ShotCheck::Region;

using namespace hud;
// The level's result card.
constexpr Region kResultCard{60, 310, 480, 590};
// The 3D view between the tank gauge and the fever meter, under the top bar.
constexpr Region kView{90, 170, 450, 880};

// A fresh profile starts with the privacy panel; once it is agreed to, the
// store signs the player in with a dialog of its own that answers itself
// (assets/settings/StoreSimulator.json), done by about 3.5 s; the scripts
// go on well after that, so a slow start does not put the dialog in their way.
constexpr const char* kAgree = "# the privacy panel's AGREE button\n0.8 down 370 705\n0.9 up\n";
// The store's dialog card and its two buttons (app/StoreOverlayView.cpp).
constexpr Region kStoreCard{60, 340, 480, 500};
constexpr int kLeftButtonX = 175, kRightButtonX = 365, kButtonY = 535;

// Level 1: drag the joystick up and to the right, towards the first fire,
// and let go once the firefighter is in reach; the aim does the rest.
constexpr const char* kDragToFirstFire =
    "# the floating joystick, in the lower half\n"
    "6.0 down 270 800\n"
    "6.1 move 290 770\n"
    "6.2 move 310 740\n"
    "6.3 move 330 720\n"
    "6.5 up\n";
constexpr double kWarmUp = 1.3;
// The stream is on the fire from about 0.4 s after the drag until it goes out
// about a second later; the result card shows for two seconds after that. A
// few shots each, so a slow frame on a loaded machine does not miss them; the
// late ones catch the card when the sanitizers slow every frame down (on two
// cores under them one frame at the level's end has taken 7 s, and the card
// came after 18.5 s).
const std::vector<double> kSpraying{6.6, 6.8, 7.0, 7.3};
const std::vector<double> kAfterWin{7.9, 8.4, 8.9, 9.5, 10.5, 11.5, 12.5, 14.0, 15.5, 17.5, 19.5, 21.5, 23.5};

std::string Name(const char* what, double t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s-%.1f.png", what, t);
    return buf;
}

std::string Describe(Region r) {
    return "(" + std::to_string(r.x0) + "," + std::to_string(r.y0) + ")-(" + std::to_string(r.x1) + "," +
           std::to_string(r.y1) + ")";
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        XvfbDisplay& display = XvfbDisplay::Shared();
        if (!display.Ready()) GTEST_SKIP() << display.Why();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::path(FF_E2E_OUT) / info->name();
        fs::remove_all(out);
        fs::create_directories(out);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = out / name;
        std::ofstream(p) << text;
        return p.string();
    }

    // The game with a fresh data folder of its own and no sound device.
    GameProcess::Result Play(std::vector<std::string> args) {
        args.insert(args.begin(), {"--java", "sim", "--data-dir", (out / "data").string(), "--seed", "7"});
        GameProcess::Result r =
            GameProcess::Run(args, (out / "game.log").string(), 180, GameProcess::WindowEnv());
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.output;
        EXPECT_EQ(r.signal, 0) << r.output;
        return r;
    }

    ShotCheck Shot(const std::string& name) {
        ShotCheck shot;
        EXPECT_TRUE(shot.Load((out / name).string())) << shot.Why();
        return shot;
    }

    static void ExpectDrawn(const ShotCheck& shot, const std::string& name) {
        EXPECT_EQ(shot.Width(), 540) << name;
        EXPECT_EQ(shot.Height(), 960) << name;
        EXPECT_GT(shot.DistinctColours(), 1000u) << name << " is nearly blank";
        EXPECT_LT(shot.CommonestShare(), 0.9f) << name << " is mostly one colour";
    }

    fs::path out;
};

TEST_F(GameWindow, FirstLevelFromWarmUpThroughSprayingToAWin) {
    std::vector<std::string> args{"--input-script",
                                  Write("first-level.txt", std::string(kAgree) + kDragToFirstFire),
                                  "--quit-after", "23.7"};
    auto shoot = [&](const std::string& name, double t) {
        args.push_back("--screenshot-at");
        args.push_back(std::to_string(t) + "=" + (out / name).string());
    };
    shoot("warm-up.png", kWarmUp);
    for (double t : kSpraying) shoot(Name("spraying", t), t);
    for (double t : kAfterWin) shoot(Name("after-win", t), t);
    const GameProcess::Result run = Play(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Warm-up: the level's HUD over the scene, the privacy panel gone.
    {
        const ShotCheck warm = Shot("warm-up.png");
        ExpectDrawn(warm, "warm-up.png");
        EXPECT_GT(warm.Share(kCoinIcon, shades::CoinGold), 0.2f) << "coin icon in the top bar";
        EXPECT_GT(warm.Share(kGemIcon, shades::GemCyan), 0.15f) << "gem icon in the top bar";
        EXPECT_GT(warm.Share(kCoinsPanel, shades::NearWhite), 0.03f) << "the coin count";
        EXPECT_GT(warm.Share(kLevelCaption, shades::NearWhite), 0.08f) << "the LEVEL 1 caption";
        EXPECT_GT(warm.Share(kTankFill, shades::GaugeBlue), 0.8f) << "a full tank gauge";
        EXPECT_LT(warm.Share(kResultCard, shades::NearWhite), 0.3f) << "a panel still covers the level";
        // Nothing sprays yet: the stream's colour is nowhere in the view, so
        // finding it later means the stream.
        EXPECT_LT(warm.Find(kView, shades::StreamBlue).count, 30) << "stream colour in the view at warm-up";
    }

    // Spraying: the stream reaches out and lands on the fire.
    int spraying = 0;
    std::string seen;
    for (double t : kSpraying) {
        const std::string name = Name("spraying", t);
        const ShotCheck shot = Shot(name);
        ExpectDrawn(shot, name);
        const ShotCheck::Found stream = shot.Find(kView, shades::StreamBlue);
        // Fire where the stream ends: near its far end, within the bounds
        // grown by a few dozen pixels.
        const Region aroundStream{stream.bounds.x0 - 40, stream.bounds.y0 - 40, stream.bounds.x1 + 40,
                                  stream.bounds.y1 + 40};
        const ShotCheck::Found fire = shot.Find(stream.count ? aroundStream : kView, shades::FireOrange);
        seen += name + ": " + std::to_string(stream.count) + " stream pixels in " + Describe(stream.bounds) +
                ", " + std::to_string(fire.count) + " fire pixels by it; ";
        if (stream.count >= 300 && fire.count >= 150) ++spraying;
    }
    EXPECT_GE(spraying, 1) << seen;

    // After the win: the result card says LEVEL CLEAR! in green.
    int won = 0;
    for (double t : kAfterWin) {
        const std::string name = Name("after-win", t);
        const ShotCheck shot = Shot(name);
        ExpectDrawn(shot, name);
        if (shot.Share(kResultCard, shades::NearWhite) > 0.5f &&
            shot.Find(kResultCard, shades::WinGreen).count > 1500)
            ++won;
    }
    EXPECT_GE(won, 1) << "no screenshot after the fire shows the win card";
}

// The firefighter's model moves its limbs: standing in warm-up it only
// breathes, so the shape of its suit in two frames 0.2 s apart is alike;
// running (the stick held down, away from the first fire, so no stream joins
// in) its legs swing and the same two frames differ. The follow camera keeps
// a runner in one place on screen, a little lower than where the firefighter
// stands at warm-up; the regions are its body and legs, under the helmet and
// clear of the hose, which trails up the screen behind a runner. Only the
// suit's shape counts, not the road and kerbs going by behind it.
bool Suit(ShotCheck::Rgb c) {
    return c.r >= 60 && c.r * 5 >= c.g * 8 && c.r * 5 >= c.b * 8;
}

TEST_F(GameWindow, TheFirefighterStandsStillIdleAndSwingsItsLimbsRunning) {
    constexpr Region kStanding{225, 490, 315, 600};
    constexpr Region kRunning{220, 590, 320, 700};
    const std::string script = std::string(kAgree) +
                               "# run towards the camera with the stick held\n"
                               "6.0 down 270 780\n"
                               "6.1 move 270 820\n"
                               "6.2 move 270 860\n";
    std::vector<std::string> args{"--input-script", Write("run.txt", script), "--quit-after", "8.6"};
    // Pairs of frames 0.2 s apart, a few of each: a slow machine's frames
    // land late (under the sanitizers a shot asked for 0.6 s before a touch
    // has come after it), and a pair that happens to span a whole stride
    // looks alike. So the standing shots come after the store's sign-in
    // card has gone (≈ 3.7 s) and well before the touch, and the running
    // ones over a longer stretch, of which the pairs with the runner inside
    // the region count.
    const std::vector<double> idleAt{4.2, 4.4, 4.6}, runAt{7.5, 7.6, 7.7, 7.8, 7.9, 8.0, 8.1, 8.2, 8.3};
    for (double t : idleAt) {
        args.push_back("--screenshot-at");
        args.push_back(std::to_string(t) + "=" + (out / Name("idle", t)).string());
    }
    for (double t : runAt) {
        args.push_back("--screenshot-at");
        args.push_back(std::to_string(t) + "=" + (out / Name("run", t)).string());
    }
    const GameProcess::Result run = Play(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The largest change of the suit's shape over the pairs 0.2 s apart in
    // which both shots show the suit in `r`; `pairs` counts those pairs.
    auto mostChange = [&](const char* what, const std::vector<double>& at, Region r, std::string& seen,
                          int& pairs) {
        float most = 0;
        pairs = 0;
        for (size_t i = 0; i < at.size(); ++i)
            for (size_t j = i + 1; j < at.size(); ++j) {
                if (std::fabs(at[j] - at[i] - 0.2) > 1e-6) continue;
                const ShotCheck a = Shot(Name(what, at[i])), b = Shot(Name(what, at[j]));
                ExpectDrawn(a, Name(what, at[i]));
                if (a.Share(r, Suit) <= 0.04f || b.Share(r, Suit) <= 0.04f) {
                    seen += Name(what, at[i]) + " or " + Name(what, at[j]) + ": no suit in " + Describe(r) + "; ";
                    continue;
                }
                ++pairs;
                const float d = a.ShapeChange(b, r, Suit, 16);
                seen += Name(what, at[i]) + " to " + Name(what, at[j]) + ": " + std::to_string(d) + "; ";
                most = std::max(most, d);
            }
        return most;
    };
    std::string idleSeen, runSeen;
    int idlePairs = 0, runPairs = 0;
    const float idle = mostChange("idle", idleAt, kStanding, idleSeen, idlePairs);
    const float running = mostChange("run", runAt, kRunning, runSeen, runPairs);
    EXPECT_EQ(idlePairs, 2) << "the firefighter stands at the hydrant in every standing shot: " << idleSeen;
    ASSERT_GE(runPairs, 1) << "no pair of running shots shows the runner: " << runSeen;
    // Measured: standing under 0.05; running 0.4 to 0.55 at best, and about
    // 0.3 when the run clip is swapped for the idle one (the turn of the body
    // and the trailing hose), so the bar sits between.
    EXPECT_LT(idle, 0.15f) << "standing still, the suit's shape changed: " << idleSeen;
    EXPECT_GT(running, 0.4f) << "running, the suit's shape hardly changed: " << runSeen;
}

// --debug: the developer panel over the game; its Next button loads the
// next level, and the press stays the panel's (the joystick under it would
// start play and hide the level caption).
TEST_F(GameWindow, DebugPanelsNextButtonLoadsTheNextLevel) {
    const std::string script = Write("next.txt", std::string(kAgree) +
                                                     "# the panel's Next button, bottom right\n"
                                                     "1.6 down 465 925\n1.7 up\n");
    const GameProcess::Result run =
        Play({"--debug", "--input-script", script, "--screenshot-at", "1.3=" + (out / "level-1.png").string(),
              "--screenshot-at", "2.8=" + (out / "after-next.png").string(), "--quit-after", "2.9"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const ShotCheck before = Shot("level-1.png");
    const ShotCheck after = Shot("after-next.png");
    ExpectDrawn(before, "level-1.png");
    ExpectDrawn(after, "after-next.png");
    EXPECT_GT(after.Share(kLevelCaption, shades::NearWhite), 0.08f) << "the caption is gone: play started";
    EXPECT_GT(before.Difference(after, kLevelCaption), 0.02f) << "the caption still reads LEVEL 1";
}

// The back key asks the store whether to leave: its dialog shows over the
// game and takes the press; STAY brings the game back, EXIT ends it.
TEST_F(GameWindow, BackKeyOpensTheStoresExitDialogWhoseButtonsAnswer) {
    char script[512];
    std::snprintf(script, sizeof script,
                  "%s"
                  "6.0 key escape\n"
                  "7.5 down %d %d\n7.6 up\n"
                  "9.0 key escape\n"
                  "10.5 down %d %d\n10.6 up\n",
                  kAgree, kRightButtonX, kButtonY, kLeftButtonX, kButtonY);
    const auto started = std::chrono::steady_clock::now();
    const GameProcess::Result run = Play({"--input-script", Write("back.txt", script), "--screenshot-at",
                                          "7.0=" + (out / "exit-dialog.png").string(), "--screenshot-at",
                                          "8.5=" + (out / "after-stay.png").string(), "--quit-after", "40"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(seconds, 30.0) << "EXIT did not end the game";

    const ShotCheck dialog = Shot("exit-dialog.png");
    ExpectDrawn(dialog, "exit-dialog.png");
    EXPECT_GT(dialog.Share(kStoreCard, shades::NearWhite), 0.5f) << "no dialog card";
    const Region exitButton{kLeftButtonX - 60, kButtonY - 20, kLeftButtonX + 60, kButtonY + 20};
    EXPECT_GT(dialog.Share(exitButton, shades::FireOrange), 0.3f) << "no EXIT button";
    // The dialog dims the game: the tank gauge reads darker under it.
    EXPECT_LT(dialog.Share(kTankFill, shades::GaugeBlue), 0.1f);

    const ShotCheck after = Shot("after-stay.png");
    ExpectDrawn(after, "after-stay.png");
    EXPECT_LT(after.Share(kStoreCard, shades::NearWhite), 0.3f) << "the dialog is still there";
    EXPECT_GT(after.Share(kTankFill, shades::GaugeBlue), 0.8f) << "the HUD is not back";
}

// The benchmark mode on the heaviest level while the bot plays it: it
// measures the asked-for frames once play is under way and reports them.
TEST_F(GameWindow, BenchmarkModeReportsFrameTimesStartUpAndMemory) {
    const std::string script = Write("agree.txt", kAgree);
    const GameProcess::Result run = Play(
        {"--level", "20", "--bot", "--input-script", script, "--bench-after", "2", "--bench-frames", "90"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::regex line(
        R"(bench: (\d+) frames at (\d+)x(\d+): median ([0-9.]+) ms \(\d+ fps\), 95th percentile ([0-9.]+) ms; )"
        R"(first frame ([0-9.]+) ms after start; resident memory ([0-9.]+) MB \(peak ([0-9.]+) MB\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, line)) << run.output;
    EXPECT_EQ(std::stoi(m[1]), 90);
    EXPECT_EQ(std::stoi(m[2]), 540);
    EXPECT_EQ(std::stoi(m[3]), 960);
    const double median = std::stod(m[4]), p95 = std::stod(m[5]);
    EXPECT_GT(median, 0.0);
    EXPECT_GE(p95, median);
    EXPECT_GT(std::stod(m[6]), 0.0);
    EXPECT_GT(std::stod(m[7]), 10.0);
    EXPECT_GE(std::stod(m[8]), std::stod(m[7]));
    std::printf("%s\n", m[0].str().c_str());
}

}  // namespace
}  // namespace orrin::test
