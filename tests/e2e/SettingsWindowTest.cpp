// The settings screen in the window, played as a player would: the gear on
// the warm-up HUD opens the panel over the level, LOW takes effect on the
// level behind it at once while the HUD stays sharp, and resetting the
// progress asks first and then brings the first level's warm-up back without
// the privacy question. Screenshots go to e2e-shots/SettingsWindow/ in the
// build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// tools/MakeSettingsContent.py at 540 x 960, half its 1080 x 1920 units.
constexpr Region kCard{40, 180, 500, 775};
constexpr Region kSoundOn{240, 330, 350, 375};
constexpr Region kHigh{240, 500, 350, 545};
constexpr Region kLow{370, 500, 480, 545};
constexpr Region kConfirmCard{40, 320, 500, 640};
constexpr Region kConfirmReset{290, 560, 435, 615};
// Opaque HUD pieces over the level: their pixels do not depend on the 3D picture.
constexpr Region kShopLabel{425, 570, 515, 635};
constexpr Region kUpgradeRow{25, 790, 130, 930};
// The level under the level bar, right of the tank gauge: the buildings' feet
// and the green patches, whose edges only the resolution changes (above the
// firefighter's shadow, left of the fire's flicker and smoke); and the ground
// left of the firefighter where the sun throws their shadow. Both as the
// level camera's view puts them.
constexpr Region kLevel{90, 250, 300, 420};
constexpr Region kPlayerShadow{208, 530, 245, 566};

bool Orange(ShotCheck::Rgb c) { return c.r > 220 && c.g > 80 && c.g < 140 && c.b < 60; }
bool Red(ShotCheck::Rgb c) { return c.r > 190 && c.g > 60 && c.g < 110 && c.b > 40 && c.b < 90; }

TEST(SettingsWindow, TheGearOpensTheSettingsWhoseChoicesActAtOnceAndResetStartsOver) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "SettingsWindow";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path script = out / "settings.txt";
    // Everything waits until the store's sign-in dialog, which follows the
    // consent and answers itself by about 3.5 s, is surely gone on a busy machine.
    std::ofstream(script) << "# the privacy panel's AGREE button\n"
                             "0.8 down 370 705\n0.9 up\n"
                             "# the gear, then LOW, then the panel's close button\n"
                             "6.5 down 485 510\n6.6 up\n"
                             "8.0 down 425 522\n8.1 up\n"
                             "9.0 down 492 188\n9.1 up\n"
                             "# the gear again, RESET PROGRESS, then the question's RESET\n"
                             "10.3 down 485 510\n10.4 up\n"
                             "10.9 down 270 712\n11.0 up\n"
                             "12.2 down 362 590\n12.3 up\n";
    const std::vector<std::pair<double, std::string>> shots{
        {6.0, "warm-up-high.png"}, {7.5, "settings-panel.png"},    {8.7, "settings-low.png"},
        {9.9, "warm-up-low.png"},  {11.7, "settings-confirm.png"}, {13.6, "after-reset.png"}};
    std::vector<std::string> args{"--java", "sim", "--data-dir",     (out / "data").string(), "--seed",       "7",
                                  "--input-script", script.string(),         "--quit-after", "14"};
    for (const auto& [t, file] : shots)
        args.insert(args.end(), {"--screenshot-at", std::to_string(t) + "=" + (out / file).string()});
    const auto r = GameProcess::Run(args, (out / "game.log").string(), 180, GameProcess::WindowEnv());
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut) << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto load = [&](const std::string& file) {
        ShotCheck shot;
        EXPECT_TRUE(shot.Load((out / file).string())) << shot.Why();
        return shot;
    };
    const ShotCheck high = load("warm-up-high.png"), panel = load("settings-panel.png"),
                    low = load("settings-low.png"), lowLevel = load("warm-up-low.png"),
                    confirm = load("settings-confirm.png"), reset = load("after-reset.png");

    // The gear: a white glyph on a dark tile, above the SHOP button.
    EXPECT_GT(high.Share(kSettingsGear, shades::NearWhite), 0.15f);
    EXPECT_LT(high.Share(kSettingsGear, shades::NearWhite), 0.7f);

    // The panel: a white card over the dimmed level, the stored choices lit.
    EXPECT_GT(panel.Share(kCard, shades::NearWhite), 0.5f);
    EXPECT_GT(panel.Share(kSoundOn, Orange), 0.5f) << "sound is on";
    EXPECT_GT(panel.Share(kHigh, Orange), 0.5f) << "high is the default";
    EXPECT_LT(panel.Share(kLow, Orange), 0.05f);
    EXPECT_GT(panel.Difference(high, kCoinsPanel), 0.3f) << "the level is not dimmed behind the panel";

    // LOW pressed: lit at once, and the level behind the closed panel drawn
    // without shadows at a lower resolution, under the same sharp HUD.
    EXPECT_GT(low.Share(kLow, Orange), 0.5f);
    EXPECT_LT(low.Share(kHigh, Orange), 0.05f);
    EXPECT_LT(lowLevel.Share(kCard, shades::NearWhite), 0.3f) << "the panel did not close";
    EXPECT_GT(lowLevel.Difference(high, kLevel), 0.01f) << "the level's edges are as sharp at low";
    EXPECT_GT(lowLevel.Difference(high, kPlayerShadow), 0.2f) << "the firefighter's shadow is still there";
    EXPECT_LT(lowLevel.Difference(high, kShopLabel), 0.01f) << "the HUD changed with the level's resolution";
    EXPECT_LT(lowLevel.Difference(high, kUpgradeRow), 0.01f);

    // The question before anything is cleared.
    EXPECT_GT(confirm.Share(kConfirmCard, shades::NearWhite), 0.5f);
    EXPECT_GT(confirm.Share(kConfirmReset, Red), 0.4f);

    // Reset: the first level's warm-up again, with neither the settings nor
    // the privacy panel over it.
    EXPECT_GT(reset.Share(kLevelCaption, shades::NearWhite), 0.05f) << "no level caption";
    EXPECT_LT(reset.Share(kConfirmCard, shades::NearWhite), 0.3f) << "a panel still covers the level";
    std::ifstream logFile(out / "game.log");
    const std::string logText((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("Progress reset"), std::string::npos) << logText;
}

}  // namespace
}  // namespace orrin::test
