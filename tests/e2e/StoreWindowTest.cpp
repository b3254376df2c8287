// A first launch in the window: the privacy panel over the level, the agree
// click, and the account chip the store's sign-in brings up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "HudRegions.h"
#include "ShotCheck.h"
#include "Storage/Prefs.h"
#include "engine/Render/XvfbDisplay.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

bool White(ShotCheck::Rgb c) {
    return c.r > 235 && c.g > 235 && c.b > 235;
}

TEST(StoreWindow, FirstLaunchShowsThePrivacyPanelThenTheAccountPanelAfterAgreeing) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    const fs::path out = fs::path(FF_E2E_OUT) / "StoreWindow";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path script = out / "agree.txt";
    std::ofstream(script) << "# the privacy panel's AGREE button\n1.0 down 370 705\n1.1 up\n";
    const auto r =
        GameProcess::Run({"--data-dir", (out / "data").string(), "--seed", "7", "--input-script",
                          script.string(), "--screenshot-at", "0.7=" + (out / "privacy.png").string(),
                          "--screenshot-at", "5.5=" + (out / "account.png").string(), "--quit-after", "6"},
                         (out / "game.log").string(), 120, GameProcess::WindowEnv());
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut);

    ShotCheck privacy, account;
    ASSERT_TRUE(privacy.Load((out / "privacy.png").string())) << privacy.Why();
    ASSERT_TRUE(account.Load((out / "account.png").string())) << account.Why();
    // The panel's white card fills the middle of the screen at first…
    EXPECT_GT(privacy.Share({60, 200, 480, 560}, White), 0.5f);
    EXPECT_GT(privacy.DistinctColours(), 500u);
    // …and is gone once agreed; the account chip's white pill and orange
    // LOG IN button sit in the top bar between the counters…
    EXPECT_LT(account.Share({60, 200, 480, 560}, White), 0.2f);
    EXPECT_GT(account.Share(hud::kAccountChip, White), 0.4f) << "no account chip";
    EXPECT_GT(account.Share(hud::kAccountLogIn, shades::FireOrange), 0.4f) << "no LOG IN button on the chip";
    // …and hide none of the level's top bar.
    EXPECT_GT(account.Share(hud::kCoinIcon, shades::CoinGold), 0.2f) << "the coin icon is covered";
    EXPECT_GT(account.Share(hud::kGemIcon, shades::GemCyan), 0.15f) << "the gem icon is covered";
    EXPECT_GT(account.Share(hud::kLevelCaption, shades::NearWhite), 0.08f)
        << "the LEVEL 1 caption is covered";
}

// The bot in the window on a first launch answers the privacy panel as a
// player would: the panel stays up a moment, AGREE is tapped through the
// pointer, and only then does the first level start.
//
// The level is looked at 1.8 s in: the tap comes after a second of reading,
// and the store's sign-in card, which covers the same middle of the screen,
// opens 1.6 s after the agreement, so only a moment after 2.5 s.
TEST(StoreWindow, TheBotTapsAgreeOnAFirstLaunchBeforeItPlays) {
    XvfbDisplay& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    std::ifstream store(std::string(FF_ASSETS_DIR) + "/settings/Store.json");
    const auto settings = nlohmann::json::parse(store, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    const std::string packageId = settings.value("packageId", "");
    ASSERT_FALSE(packageId.empty());

    const fs::path out = fs::path(FF_E2E_OUT) / "BotFirstLaunch";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path data = out / "data";
    const auto r = GameProcess::Run({"--data-dir", data.string(), "--seed", "7", "--bot", "--screenshot-at",
                                     "0.4=" + (out / "panel.png").string(), "--screenshot-at",
                                     "1.8=" + (out / "playing.png").string(), "--quit-after", "3"},
                                    (out / "game.log").string(), 120, GameProcess::WindowEnv());
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    ShotCheck panel, playing;
    ASSERT_TRUE(panel.Load((out / "panel.png").string())) << panel.Why();
    ASSERT_TRUE(playing.Load((out / "playing.png").string())) << playing.Why();
    EXPECT_GT(panel.Share({60, 200, 480, 560}, White), 0.5f) << "the panel is up at first";
    EXPECT_LT(playing.Share({60, 200, 480, 560}, White), 0.2f) << "the panel is still over the level";

    // The consent is the player's answer, kept for the next launch…
    ASSERT_TRUE(Prefs::Open((data / "prefs.db").string()));
    const int agreed = Prefs::GetInt("AgreedToPrivacy", 0);
    Prefs::Close();
    EXPECT_EQ(agreed, 1);
    // …and the level starts (its start logs the game's identifier) only after it.
    std::ifstream log(data / "firefighter.log");
    ASSERT_TRUE(log) << "no firefighter.log";
    int line = 0, agreedAt = -1, playedAt = -1;
    for (std::string text; std::getline(log, text); ++line) {
        if (agreedAt < 0 && text.find("User agreed to privacy") != std::string::npos) agreedAt = line;
        if (playedAt < 0 && text.ends_with("[I] " + packageId)) playedAt = line;
    }
    ASSERT_GE(agreedAt, 0) << "the panel was never answered";
    ASSERT_GE(playedAt, 0) << "the bot never started a level";
    EXPECT_LT(agreedAt, playedAt) << "the bot played before the panel was answered";
}

}  // namespace
}  // namespace orrin::test
