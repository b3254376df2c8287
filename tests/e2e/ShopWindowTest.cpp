// The shop in the window: opened from the level's SHOP button, the equipped
// skin drawn in 3D above the tiles, and a swipe to the second page.
#include <gtest/gtest.h>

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

// The shop's layout at 540 x 960 (tools/MakeProgressionContent.py, half its
// 1080 x 1920 units): the 3D preview's box under the title, and the tiles.
constexpr Region kPreview{140, 150, 400, 360};
constexpr Region kTiles{30, 370, 510, 745};
constexpr Region kFirstDot{249, 751, 262, 764};
constexpr Region kSecondDot{279, 751, 292, 764};

// The classic skin's red suit (lit or shaded), the first skin a new player wears.
bool SuitRed(ShotCheck::Rgb c) {
    return c.r > 140 && c.g < 90 && c.b < 100 && c.r > c.g * 2;
}
bool White(ShotCheck::Rgb c) {
    return c.r > 235 && c.g > 235 && c.b > 235;
}

TEST(ShopWindow, TheShopShowsTheEquippedSkinIn3DAndSwipesToItsSecondPage) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "ShopWindow";
    fs::remove_all(out);
    fs::create_directories(out);
    // Agree to the privacy panel, wait out the store's sign-in dialog, press
    // SHOP; once the shop is up, swipe its tiles to the left.
    const fs::path script = out / "shop.txt";
    std::ofstream(script) << "# the privacy panel's AGREE button\n0.8 down 370 705\n0.9 up\n"
                             "# the level's SHOP button\n4.5 down 470 600\n4.6 up\n"
                             "# a swipe across the tiles, slow enough that every step is a frame of its own\n"
                             "8.8 down 460 560\n8.9 move 420 560\n9.0 move 360 560\n9.1 move 300 560\n"
                             "9.2 move 240 560\n9.3 move 180 560\n9.4 move 150 560\n9.5 up\n";
    const std::vector<double> firstPage{7.6, 8.2}, secondPage{11.2, 11.8};
    std::vector<std::string> args{"--java", "sim", "--data-dir",     (out / "data").string(), "--seed",       "7",
                                  "--input-script", script.string(),         "--quit-after", "12"};
    auto name = [](const char* what, double t) {
        return std::string(what) + "-" + std::to_string(int(t * 10)) + ".png";
    };
    for (double t : firstPage)
        args.insert(args.end(),
                    {"--screenshot-at", std::to_string(t) + "=" + (out / name("page1", t)).string()});
    for (double t : secondPage)
        args.insert(args.end(),
                    {"--screenshot-at", std::to_string(t) + "=" + (out / name("page2", t)).string()});
    const auto r = GameProcess::Run(args, (out / "game.log").string(), 180, GameProcess::WindowEnv());
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut) << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;

    auto load = [&](const std::string& file) {
        ShotCheck shot;
        EXPECT_TRUE(shot.Load((out / file).string())) << shot.Why();
        return shot;
    };
    // A slow frame on a loaded machine may put one screenshot mid-fade or
    // mid-swipe; each page must be seen in at least one.
    std::string seen;
    const ShotCheck* page1 = nullptr;
    std::vector<ShotCheck> shots1;
    for (double t : firstPage) shots1.push_back(load(name("page1", t)));
    for (const ShotCheck& s : shots1) {
        const int model = s.Find(kPreview, SuitRed).count;
        seen += "page 1: " + std::to_string(model) + " suit pixels in the preview; ";
        if (model > 2000 && s.Share(kFirstDot, White) > 0.3f) page1 = &s;
    }
    ASSERT_NE(page1, nullptr) << "no screenshot shows the shop's first page with the skin in 3D: " << seen;

    bool page2 = false;
    for (double t : secondPage) {
        const ShotCheck s = load(name("page2", t));
        const int model = s.Find(kPreview, SuitRed).count;
        const float moved = page1->Difference(s, kTiles);
        seen += "page 2: " + std::to_string(model) + " suit pixels, tiles " + std::to_string(moved) +
                " changed; ";
        if (model > 2000 && moved > 0.2f && s.Share(kSecondDot, White) > 0.3f &&
            s.Share(kFirstDot, White) < 0.1f)
            page2 = true;
    }
    EXPECT_TRUE(page2) << "no screenshot shows the second page with the dot moved and the model still up: "
                       << seen;
}

}  // namespace
}  // namespace orrin::test
