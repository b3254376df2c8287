/*
 * Drives the scene request queue and the loading overlay through engine frames. A request made on
 * SceneMaster is only queued at the call: a later frame takes it out and asks the engine for it,
 * and the list of loaded scenes changes one frame after that, so the tests step frames and compare
 * that list at each stage. The overlay tests run simulated time in steps of 0.01 s instead and
 * read the panel's active flags and alpha.
 */
#include <gtest/gtest.h>

#include "Manager/SceneManager/LoadingPanel.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "ManagerTest.h"
#include "Scene/Resources.h"
#include "UI/CanvasGroup.h"
#include "UI/RectTransform.h"

namespace orrin::test {
namespace {

using Names = std::vector<std::string>;

class SceneMasterTest : public ManagerTest {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the helpers below can
    // dereference Panel() without checking it.
    void SetUp() override { ASSERT_NE(Panel(), nullptr) << "the LoadingPanel template did not load"; }
    // The first name replaces whatever is loaded and the others join it: {"Gameplay", "Main",
    // "Shop"} loads as Single, Additive, Additive. The loads take effect in the closing Frame(),
    // so the scenes' nodes can be looked up as soon as this returns.
    void LoadAdditively(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            engine->Scenes().Load(names[i], i == 0 ? LoadSceneMode::Single : LoadSceneMode::Additive);
        Frame();
    }
    LoadingPanel* Panel() { return master->loadingPanel.Get(); }
    bool Showing() { return Panel()->loadingObject->ActiveSelf(); }
    bool Shielding() { return Panel()->shieldObject->ActiveSelf(); }

    // Fetched while the fixture is constructed, so the manager and its panel exist before SetUp
    // checks them. It belongs to that run: a test that calls Restart() has to ask for the instance
    // again.
    SceneMaster* master = SceneMaster::Instance();
};

TEST_F(SceneMasterTest, MakesThePanelFromItsTemplateAndKeepsItAcrossLoads) {
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(LoadingPanel::Instance(), Panel());
    EXPECT_TRUE(Panel()->GetNode()->GetScene()->IsPersistent());
    EXPECT_NE(Panel()->CanvasGroup.Get(), nullptr);
    EXPECT_NE(Panel()->bannerShield.Get(), nullptr);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Shielding());
}

// Three requests need four frames, because the effect of one shows in the frame that takes the
// next. Frame 1 asks to close RewardSkin; frame 2 drops it and asks for the reload; frame 3
// reloads Gameplay and asks to close ChestRoom, which the reload has already removed; frame 4
// finds nothing left to do.
TEST_F(SceneMasterTest, TheChestRoomsFourStepCloseTakesOneStepPerFrameInOrder) {
    LoadAdditively({"Gameplay", "ChestRoom", "RewardSkin"});
    ASSERT_EQ(LoadedSceneNames(), (Names{"Gameplay", "ChestRoom", "RewardSkin"}));
    Node* oldGameplayRoot = world().FindNode("Gameplay root");
    ASSERT_NE(oldGameplayRoot, nullptr);
    // The reload destroys this node, so a raw pointer could not be tested afterwards. The Ref
    // turns false instead, which tells a fresh Gameplay root from the old one.
    Ref<Node> oldRoot(oldGameplayRoot);
    int loads = 0;
    // Added after the three setup loads, so the count of 1 below comes from the reload alone; the
    // two closes raise no load event.
    engine->Scenes().sceneLoaded.AddListener([&](Scene*, LoadSceneMode) { ++loads; });

    master->ShowLoading(3, false);
    master->CloseScene(SceneID::RewardSkin);
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::ChestRoom);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay", "ChestRoom", "RewardSkin"}));  // requests only queue

    Frame();
    EXPECT_EQ(master->cachedAction, (SceneAction{SceneActionType::Close, SceneID::RewardSkin}));
    EXPECT_EQ(master->sceneActions.size(), 2u);
    Frame();
    EXPECT_EQ(master->cachedAction, (SceneAction{SceneActionType::Reload, SceneID::Gameplay}));
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay", "ChestRoom"}));  // the close took effect
    Frame();
    EXPECT_EQ(master->cachedAction, (SceneAction{SceneActionType::Close, SceneID::ChestRoom}));
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay"}));  // the single-mode reload dropped the rest
    EXPECT_FALSE(oldRoot);
    EXPECT_NE(world().FindNode("Gameplay root"), nullptr);
    EXPECT_EQ(loads, 1);
    Frame();
    EXPECT_TRUE(master->sceneActions.empty());
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay"}));
    EXPECT_EQ(SceneMaster::Instance(), master);
    EXPECT_TRUE(Showing());  // the overlay covered the whole switch
}

// The close is queued while the shop is not loaded yet and must still work, so whether a scene is
// loaded cannot be decided at the call.
TEST_F(SceneMasterTest, OpenThenCloseInOneFrameLoadsAndThenUnloads) {
    LoadAdditively({"Gameplay"});
    master->OpenScene(SceneID::Shop);
    master->CloseScene(SceneID::Shop);
    Frame();  // the open is asked for
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay"}));
    Frame();  // the shop loads; the close is asked for
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay", "Shop"}));
    Frame();
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay"}));
}

TEST_F(SceneMasterTest, ClosingASceneThatIsNotLoadedDoesNothing) {
    LoadAdditively({"Gameplay"});
    master->CloseScene(SceneID::Shop);
    Frames(3);
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay"}));
    EXPECT_TRUE(master->sceneActions.empty());
}

// The reload is a single-mode load, which drops the other scenes. `kept` can stay a raw pointer
// because its node has to survive, while the shop's root needs a Ref to show that it died.
TEST_F(SceneMasterTest, ReloadKeepsOnlyTheGameplaySceneAndWhatIsMarkedToSurvive) {
    LoadAdditively({"Gameplay", "Main", "Shop"});
    Node* kept = MakeNode("Kept");
    engine->Scenes().MarkPersistent(kept);
    Ref<Node> shopRoot(world().FindNode("Shop root"));
    master->ReloadScene(SceneID::Gameplay);
    Frames(2);
    EXPECT_EQ(LoadedSceneNames(), (Names{"Gameplay"}));
    EXPECT_FALSE(shopRoot);
    EXPECT_EQ(world().FindNode("Kept"), kept);
    EXPECT_EQ(SceneMaster::Instance(), master);
    EXPECT_NE(LoadingPanel::Instance(), nullptr);
}

struct OverlayCase {
    const char* label;
    float time;
    bool shield;
};

class OverlayTest : public SceneMasterTest, public ::testing::WithParamInterface<OverlayCase> {};

// The content is checked 0.05 s before and after its end: for the shield's 1.5 s that is still
// shown at 1.45 s and gone at 1.55 s.
TEST_P(OverlayTest, ShowsOneKindOfContentForItsTimeOnThePhysicsStep) {
    const OverlayCase& c = GetParam();
    // Calling without arguments here proves that the defaults are 3 seconds without a shield. The
    // exact float comparison holds because 3 has an exact representation.
    if (c.time == 3)
        master->ShowLoading();  // the defaults
    else
        master->ShowLoading(c.time, c.shield);
    EXPECT_EQ(Showing(), !c.shield);
    EXPECT_EQ(Shielding(), c.shield);
    RunFor(c.time - 0.05f, 0.01f);
    EXPECT_EQ(Showing(), !c.shield);
    EXPECT_EQ(Shielding(), c.shield);
    RunFor(0.1f, 0.01f);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(Shielding());
    // The panel stays up, opaque and empty.
    EXPECT_TRUE(Panel()->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(Panel()->CanvasGroup->alpha, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlayTest,
                         ::testing::Values(OverlayCase{"DefaultThreeSecondsOfLoading", 3, false},
                                           OverlayCase{"ShopShield", 1.5f, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// On a common clock the first show would end at 1.0 s, and the fade begun at 0.8 s would end at
// 1.0 s. The second show starts at 0.9 s, so at 1.4 s both are past and neither may have hidden
// it; its own end is at 1.9 s, and the last check falls at 2.0 s.
TEST_F(SceneMasterTest, ASecondShowRestartsTheTimeAndTheOpacity) {
    master->ShowLoading(1);
    RunFor(0.8f, 0.01f);
    master->HideLoading();
    RunFor(0.1f, 0.01f);
    EXPECT_LT(Panel()->CanvasGroup->alpha, 1.0f);  // fading out
    master->ShowLoading(1);
    EXPECT_FLOAT_EQ(Panel()->CanvasGroup->alpha, 1.0f);
    RunFor(0.5f, 0.01f);  // past the first show's end, and past the fade's
    EXPECT_TRUE(Showing());
    EXPECT_TRUE(Panel()->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(Panel()->CanvasGroup->alpha, 1.0f);
    RunFor(0.6f, 0.01f);
    EXPECT_FALSE(Showing());
}

TEST_F(SceneMasterTest, HideFadesOutOverAFifthOfASecondAndSwitchesThePanelOff) {
    master->ShowLoading(5);
    master->HideLoading();
    RunFor(0.1f, 0.01f);
    EXPECT_TRUE(Panel()->GetNode()->ActiveSelf());
    EXPECT_GT(Panel()->CanvasGroup->alpha, 0.0f);
    RunFor(0.15f, 0.01f);
    EXPECT_FALSE(Panel()->GetNode()->ActiveSelf());
    const float left = master->showLoadingTime;
    RunFor(0.2f, 0.01f);
    EXPECT_FLOAT_EQ(master->showLoadingTime, left);  // an inactive panel does not count down
}

// The width in units is width * 160 / dpi. Above 720 units the strip is 90 units tall, otherwise
// 50, and dpi / 160 turns that back into pixels: 1080 at 420 dpi is about 411 units, so 50 * 420 /
// 160 = 131.25.
struct BannerCase {
    int width;
    float dpi;
    float height;
};

class BannerShieldTest : public SceneMasterTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerShieldTest, TheStripIsFiftyOrNinetyDensityIndependentUnitsTall) {
    const BannerCase& c = GetParam();
    Application::SetScreen(c.width, 1920, c.dpi);
    RectTransform* strip = Panel()->bannerShield.Get();
    const float widthBefore = strip->SizeDelta().x;
    master->ShowBannerShield();
    EXPECT_FLOAT_EQ(strip->SizeDelta().y, c.height);
    EXPECT_FLOAT_EQ(strip->SizeDelta().x, widthBefore);
    EXPECT_TRUE(strip->GetNode()->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerShieldTest,
                         ::testing::Values(BannerCase{1080, 420, 131.25f},  // phone: 411 units wide
                                           BannerCase{1600, 160, 90},       // tablet: 1600 units wide
                                           BannerCase{720, 160, 50},  // exactly 720 units is still a phone
                                           BannerCase{721, 160, 90},
                                           BannerCase{1080, 0,
                                                      90}));  // no dpi reported: the 160 dpi baseline

TEST_F(SceneMasterTest, WithoutThePanelTemplateTheOverlayCallsDoNothing) {
    // The fixture has already made a manager with a panel. A new run is needed so that the next
    // Instance() call creates one under the changed data path.
    Restart();
    // The destructor puts the path back even when a failed ASSERT returns early, so later tests
    // still find their resources.
    struct RestoreDataPath {
        std::string path = Application::DataPath();
        ~RestoreDataPath() { Application::SetDataPath(path); }
    } restore;
    Application::SetDataPath(tempDir.Path());  // resources without a "LoadingPanel"
    // Without this the template loaded for the fixture's manager could still be served from the
    // cache.
    Resources::ClearCache();
    SceneMaster* bare = SceneMaster::Instance();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->loadingPanel.Get(), nullptr);
    EXPECT_TRUE(log.Contains("Resource not found: LoadingPanel"));
    bare->ShowLoading();
    bare->HideLoading();
    bare->ShowBannerShield();
    Frames(3);
    EXPECT_EQ(bare->showLoadingTime, 0.0f);
    // Scene requests still work.
    bare->OpenScene(SceneID::Shop);
    Frames(2);
    EXPECT_EQ(LoadedSceneNames().back(), "Shop");
}

}  // namespace
}  // namespace orrin::test
