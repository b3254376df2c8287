// The game in Chinese in the window: the warm-up HUD, the shop and the
// store's exit dialog, each against the same moment of an English run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

// Where the labels are at 540 x 960: the SHOP button's caption on the HUD,
// the shop's title and its UNLOCK RANDOM caption, and the exit dialog's
// title, message and buttons (app/StoreOverlayView.cpp).
constexpr Region kShopButtonLabel{425, 580, 515, 625};
constexpr Region kShopTitle{180, 30, 360, 90};
constexpr Region kUnlockLabel{30, 785, 280, 822};
constexpr Region kExitCard{70, 345, 470, 570};
constexpr Region kExitTitle{100, 350, 440, 402};
constexpr Region kExitMessage{100, 420, 440, 462};
constexpr Region kExitButtons{95, 510, 445, 560};

bool DarkInk(ShotCheck::Rgb c) {
    return c.r < 120 && c.g < 130 && c.b < 150;
}
bool White(ShotCheck::Rgb c) {
    return c.r > 235 && c.g > 235 && c.b > 235;
}

struct Session {
    ShotCheck hud, shop, exit;
    std::string log;
};

// One first launch: agree to the privacy panel, press SHOP, then the back key.
void Play(const char* language, const std::string& locale, Session& run) {
    const fs::path out = fs::path(FF_E2E_OUT) / "LanguageWindow" / language;
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path script = out / "script.txt";
    std::ofstream(script) << "# the privacy panel's AGREE button\n0.8 down 370 705\n0.9 up\n"
                             "# the level's SHOP button\n4.5 down 470 600\n4.6 up\n"
                             "# the back key: the store's exit dialog over the shop\n9.0 key escape\n";
    std::vector<std::string> env = GameProcess::WindowEnv();
    for (std::string& e : env)
        if (e.rfind("LANG=", 0) == 0) e = "LANG=" + locale;
    const auto r =
        GameProcess::Run({"--java", "sim", "--data-dir", (out / "data").string(), "--seed", "7", "--input-script",
                          script.string(), "--screenshot-at", "4.3=" + (out / "hud.png").string(),
                          "--screenshot-at", "7.6=" + (out / "shop.png").string(), "--screenshot-at",
                          "10.5=" + (out / "exit.png").string(), "--quit-after", "11"},
                         (out / "game.log").string(), 120, env);
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut) << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(run.hud.Load((out / "hud.png").string())) << run.hud.Why();
    ASSERT_TRUE(run.shop.Load((out / "shop.png").string())) << run.shop.Why();
    ASSERT_TRUE(run.exit.Load((out / "exit.png").string())) << run.exit.Why();
    std::ifstream log(out / "data" / "firefighter.log");
    std::stringstream all;
    all << log.rdbuf();
    run.log = all.str();
}

// What the pixels prove: each label's region holds ink in the Chinese run
// and differs clearly from the English run at the same moment, while the
// scene around it is the same; the log proves every character found a font
// (a character none has is logged, and would draw as a box).
TEST(LanguageWindow, TheHudTheShopAndTheExitDialogDrawInChinese) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    Session en, zh;
    ASSERT_NO_FATAL_FAILURE(Play("en", "C.UTF-8", en));
    ASSERT_NO_FATAL_FAILURE(Play("zh-Hans", "zh_CN.UTF-8", zh));

    EXPECT_EQ(zh.log.find("no font has"), std::string::npos) << "a character drew as a box:\n" << zh.log;
    EXPECT_EQ(zh.log.find("Texts: "), std::string::npos) << "a text is missing or a table broken:\n"
                                                         << zh.log;
    EXPECT_EQ(en.log.find("Texts: "), std::string::npos) << en.log;

    struct Label {
        const char* name;
        const ShotCheck& enShot;
        const ShotCheck& zhShot;
        Region region;
        ShotCheck::Test ink;
    };
    const Label labels[] = {
        {"the level caption", en.hud, zh.hud, hud::kLevelCaption, shades::NearWhite},
        {"the SHOP button", en.hud, zh.hud, kShopButtonLabel, shades::NearWhite},
        {"the shop's title", en.shop, zh.shop, kShopTitle, shades::NearWhite},
        {"the UNLOCK RANDOM button", en.shop, zh.shop, kUnlockLabel, shades::NearWhite},
        {"the exit dialog's title", en.exit, zh.exit, kExitTitle, DarkInk},
        {"the exit dialog's message", en.exit, zh.exit, kExitMessage, DarkInk},
        {"the exit dialog's buttons", en.exit, zh.exit, kExitButtons, shades::NearWhite},
    };
    for (const Label& l : labels) {
        EXPECT_GT(l.zhShot.Share(l.region, l.ink), 0.03f) << l.name << ": no text drawn in Chinese";
        EXPECT_GT(l.enShot.Share(l.region, l.ink), 0.03f) << l.name << ": no text drawn in English";
        EXPECT_GT(l.zhShot.Difference(l.enShot, l.region), 0.04f) << l.name << " reads the same in both";
    }
    // The same screens otherwise: the coin counter, and the dialog's white card.
    EXPECT_LT(zh.hud.Difference(en.hud, hud::kCoinsPanel), 0.05f);
    EXPECT_GT(zh.exit.Share(kExitCard, White), 0.4f) << "no exit dialog in the Chinese run";
    EXPECT_GT(en.exit.Share(kExitCard, White), 0.4f) << "no exit dialog in the English run";
}

}  // namespace
}  // namespace orrin::test
