// The real executable in a window on a private Xvfb: a burning fire is alive
// on screen. At level 1's warm-up nothing else moves in the view, so two
// frames a tenth of a second apart differ around the fire and hardly
// anywhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "ShotCheck.h"
#include "engine/Render/XvfbDisplay.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;
using Region = ShotCheck::Region;

// The 3D view between the tank gauge and the fever meter, under the top bar.
constexpr Region kView{90, 170, 450, 880};
// Its part at warm-up that no orange control covers: under the level bar,
// above the hint, left of the gear and the shop button.
constexpr Region kStage{90, 240, 450, 560};
// The privacy panel's AGREE button; the store's own sign-in dialog that
// follows answers itself by about 3.5 s.
constexpr const char* kAgree = "# the privacy panel's AGREE button\n0.8 down 370 705\n0.9 up\n";
// Pairs of moments a tenth of a second apart, late enough for the dialogs to
// be gone; several, so one slow frame on a loaded machine does not decide.
const std::vector<double> kPairs{4.5, 5.2, 5.9};

std::string Name(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "fire-%.1f.png", t);
    return buf;
}

TEST(FireWindow, ABurningFiresRegionChangesFromFrameToFrame) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "FireRegionChanges";
    fs::remove_all(out);
    fs::create_directories(out);
    std::ofstream(out / "agree.txt") << kAgree;

    std::vector<std::string> args{"--java",       "sim", "--data-dir",     (out / "data").string(),
                                  "--seed",       "7",   "--input-script", (out / "agree.txt").string(),
                                  "--quit-after", "6.4"};
    for (double t : kPairs)
        for (double at : {t, t + 0.1}) {
            args.push_back("--screenshot-at");
            args.push_back(std::to_string(at) + "=" + (out / Name(at)).string());
        }
    const GameProcess::Result run =
        GameProcess::Run(args, (out / "game.log").string(), 120, GameProcess::WindowEnv());
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;

    int alive = 0;
    std::string seen;
    for (double t : kPairs) {
        ShotCheck a, b;
        ASSERT_TRUE(a.Load((out / Name(t)).string())) << a.Why();
        ASSERT_TRUE(b.Load((out / Name(t + 0.1)).string())) << b.Why();
        // The fire is where the orange is densest (the firefighter's red
        // suit and the odd ember match too, but thinly): the richest tile,
        // and the flames around it, mostly above.
        constexpr int kTile = 20;
        Region best{0, 0, 0, 0};
        float richest = 0;
        for (int y = kStage.y0; y + kTile <= kStage.y1; y += kTile / 2)
            for (int x = kStage.x0; x + kTile <= kStage.x1; x += kTile / 2) {
                const Region tile{x, y, x + kTile, y + kTile};
                const float share = a.Share(tile, shades::FireOrange);
                if (share > richest) {
                    richest = share;
                    best = tile;
                }
            }
        seen += Name(t) + ": densest fire tile (" + std::to_string(best.x0) + "," + std::to_string(best.y0) +
                ") at " + std::to_string(richest);
        if (richest < 0.3f) {
            seen += "; ";
            continue;
        }
        const Region around{best.x0 - 40, best.y0 - 70, best.x1 + 40, best.y1 + 30};
        const float atFire = b.Difference(a, around);
        const float inView = b.Difference(a, kView);
        seen += ", " + std::to_string(atFire) + " of the fire's box changed, " + std::to_string(inView) +
                " of the view; ";
        if (atFire >= 0.04f && atFire > 5 * inView) ++alive;
    }
    EXPECT_GE(alive, 1) << seen;
}

}  // namespace
}  // namespace orrin::test
