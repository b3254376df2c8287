// The progression screens on screen, drawn by the OpenGL renderer in a
// portrait window on a private Xvfb: the warm-up HUD with the upgrade rows on
// either face, the shop on both of its pages with the equipped skin in 3D,
// and the skin and arena reward screens.
// Pictures go to render-shots/ in the test's working folder. Until the
// renderer draws canvases the checks of the widgets skip, saying so.
#include "Manager/Profile.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "UI/ScrollRect.h"
#include "UI/Shop/ShopScene.h"
#include "UI/Upgrades/UpgradeButton.h"
#include "game/HudShotTest.h"

namespace orrin::test {
namespace {

using ProgressionShot = HudShotTest;

TEST_F(ProgressionShot, TheWarmUpHudWithTheUpgradeRowsOnEitherFace) {
    Backdrop();
    Profile::Instance()->SetLevelNumber(3);
    Profile::Instance()->SetCoins(5000);
    Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::WaterRange), 2);
    auto templ = Resources::Load<NodeTemplate>("UI/ProgressionHUD");
    ASSERT_TRUE(templ);
    Node* hud = Instantiate(*templ);
    Frame();
    const Bitmap coins = Shot("upgrade_panel_coins");
    Profile::Instance()->SetCoins(300);  // the bought range upgrade is now out of reach
    const Bitmap ads = Shot("upgrade_panel_ads");
    // Hiding the HUD below unregisters its rows, so the faces are pictured first.
    if (!UiDrawn(hud, ads)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Changed(coins, ads), Pixels() / 200) << "every row turned to its ad face";
    EXPECT_GT(Share(hud->Find("UpgradePanel"), ads), Pixels() / 40) << "four rows across the bottom";
    EXPECT_GT(Share(hud->Find("LevelBar"), ads), Pixels() / 200);
}

TEST_F(ProgressionShot, TheShopOnBothPagesWithTheEquippedSkin) {
    Profile::Instance()->SetCoins(800);
    engine->Scenes().Load("Shop", LoadSceneMode::Additive);
    Frames(3);
    ShopScene* shop = World::Get().FindFirstObjectOf<ShopScene>();
    ASSERT_NE(shop, nullptr);
    // The preview camera's own picture, which the screen shows above the tiles.
    Camera* preview = shop->previewTransform->GetParent()->Find("PreviewCamera")->GetComponent<Camera>();
    Bitmap model;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(preview->targetTexture.get(), model));
    EXPECT_TRUE(model.SavePng(ShotPath("shop_preview")));

    const Bitmap first = Shot("shop_page1");
    if (!UiDrawn(shop->GetNode(), first)) GTEST_SKIP() << "the renderer draws no canvases yet";
    // The screen shows that picture above the tiles.
    Node* shown = shop->GetNode()->Find("Preview/Model");
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(Share(shown, first), Pixels() / 50) << "the equipped skin's model above the tiles";
    shop->snapForce = 0;
    shop->scroll->SetHorizontalNormalizedPosition(1);
    Frame(0.0f);
    const Bitmap second = Shot("shop_page2");
    EXPECT_GT(Changed(first, second), Pixels() / 50) << "the second page's tiles and dot";
    EXPECT_TRUE(shop->dots[1]->ActiveSelf());
    EXPECT_FALSE(shop->navs[1]->ActiveSelf());
}

TEST_F(ProgressionShot, TheSkinRewardScreenShowsTheSkinInProgressIn3D) {
    Backdrop();
    engine->Scenes().Load("RewardSkin", LoadSceneMode::Additive);
    Frames(3);
    Node* screen = World::Get().FindNode("RewardSkin");
    ASSERT_NE(screen, nullptr);
    const Bitmap shot = Shot("reward_skin");
    if (!UiDrawn(screen, shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Share(screen->Find("Card/Preview/Model"), shot), Pixels() / 50) << "the skin's model";
}

TEST_F(ProgressionShot, TheArenaRewardScreen) {
    Backdrop();
    engine->Scenes().Load("RewardArena", LoadSceneMode::Additive);
    Frames(3);
    Node* screen = World::Get().FindNode("RewardArena");
    ASSERT_NE(screen, nullptr);
    const Bitmap shot = Shot("reward_arena");
    if (!UiDrawn(screen, shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Share(screen->Find("Card/Preview"), shot), Pixels() / 20) << "the arena's picture";
}

}  // namespace
}  // namespace orrin::test
