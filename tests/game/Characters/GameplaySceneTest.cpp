#include <gtest/gtest.h>

#include "CharacterScene.h"
#include "Core/World.h"
#include "Creative/CustomCursor.h"
#include "Environment/EnvironmentSettings.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Scripts/FollowCamera.h"
#include "Gameplay/Scripts/Level.h"
#include "Manager/Profile.h"
#include "Render/Camera.h"
#include "Render/RenderSettings.h"
#include "Scene/SceneManager.h"
#include "Scene/SceneFile.h"
#include "Storage/Prefs.h"
#include "UI/Button.h"
#include "UI/Fever/Fever.h"

namespace orrin::test {
namespace {

// The shipped gameplay scene on a level with people and a colleague.
using GameplaySceneTest = CharacterTest;

TEST_F(GameplaySceneTest, TheHudCarriesTheFeverMeterAndTheSceneTheCursor) {
    Profile::Instance()->SetLevelNumber(14);
    engine->Scenes().Load("Gameplay");
    Frames(3);
    ASSERT_NE(Gameplay::Instance, nullptr);
    Fever* meter = Fever::Instance;
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->panel->ActiveSelf()) << "hidden in warm-up";
    Node* cursor = World::Get().FindNode("CustomCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->GetComponent<CustomCursor>()->customCursor->ActiveSelf()) << "headless: no cursor";
    Node* lvl = Gameplay::Instance->level->GetNode();
    EXPECT_FALSE(lvl->GetComponentsInChildren<People>().empty());
    CharacterBase* colleague = lvl->GetComponentInChildren<CharacterBase>();
    ASSERT_NE(colleague, nullptr);

    Gameplay::Instance->Play();
    Frame();
    EXPECT_TRUE(meter->panel->ActiveSelf());
    EXPECT_TRUE(colleague->Active);
    RunFor(1.0f);
    EXPECT_NE(colleague->FocusTarget(), nullptr);
}

// A consented launch's level from load through its end to quit says nothing
// is wrong: the streams have their tracking-point template, the level end
// knows the (hidden) privacy panel without looking for it by name, and every
// screen that listens to the event bus lets go of it quietly while the game
// quits. Level 14 has the colleague's nozzle as well as the player's.
TEST_F(GameplaySceneTest, ALevelFromLoadToItsEndAndTheQuitLogsNoWarningOrError) {
    Prefs::SetInt("AgreedToPrivacy", 1);
    Profile::Instance()->SetLevelNumber(14);
    engine->Scenes().Load("Gameplay");
    Frames(3);
    ASSERT_NE(Gameplay::Instance, nullptr);
    Gameplay::Instance->Play();
    RunFor(2.0f);
    Gameplay::Instance->End();  // giving up
    EXPECT_EQ(Gameplay::Instance->State, GameState::End);
    ASSERT_NE(Gameplay::Instance->privacyPanel.Get(), nullptr);
    EXPECT_FALSE(Gameplay::Instance->privacyPanel->ActiveSelf()) << "a consented launch hides the panel";
    Frames(5);
    engine->RunQuit();
    std::string unexpected;
    for (const LogEntry& e : log.Entries()) {
        if (e.level == LogLevel::Info) continue;
        // A fresh data folder: a first launch's notes that nothing was saved yet.
        if (e.text == "Init game data!" || e.text == "Init Achievement data!") continue;
        unexpected += "  " + e.text + (e.context.empty() ? "" : " [" + e.context + "]") + "\n";
    }
    EXPECT_TRUE(unexpected.empty()) << unexpected;
}

// Every shipped level gets the look it asks for on the scene's main camera.
class ShippedLevelLook : public GameplaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevelLook, ReachesTheMainCamera) {
    Profile::Instance()->SetLevelNumber(GetParam());
    engine->Scenes().Load("Gameplay");
    Frames(3);
    ASSERT_NE(Gameplay::Instance, nullptr);
    ASSERT_TRUE(Gameplay::Instance->level);
    auto* settings = Gameplay::Instance->level->GetNode()->GetComponentInChildren<EnvironmentSettings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->overrideCanmeraSettings);
    const Camera* config = settings->cameraConfig.Get();
    ASSERT_NE(config, nullptr);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam, config);
    EXPECT_EQ(cam->fieldOfView, EnvironmentSettings::kFieldOfView);
    EXPECT_EQ(cam->clearFlags, config->clearFlags);
    EXPECT_EQ(cam->backgroundColor, config->backgroundColor);
    EXPECT_EQ(cam->nearClipPlane, config->nearClipPlane);
    EXPECT_EQ(cam->farClipPlane, config->farClipPlane);
    // The place is the follow camera's warm-up framing from the first frame
    // on: no glide in from where the level's template camera stands.
    const FollowCamera* follow = cam->GetNode()->GetComponent<FollowCamera>();
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(follow->target);
    ExpectVecNear(cam->GetNode()->Position(), follow->target->Position() + follow->warmUpOffset, 0.05f, "camera");
    // The fog's distances are the level's (its colour may take the arena's tint).
    const RenderSettings& rs = RenderSettings::Get();
    EXPECT_EQ(rs.fog, settings->fog);
    EXPECT_EQ(rs.fogStartDistance, settings->fogStart);
    EXPECT_EQ(rs.fogEndDistance, settings->fogEnd);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelLook, ::testing::Range(1, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// The HUD's buttons call the level controller, which lives outside the HUD:
// a live copy of the HUD keeps those calls on the same controller.
TEST_F(GameplaySceneTest, ALiveCopyOfTheHudCallsTheSameLevelController) {
    engine->Scenes().Load("Gameplay");
    Frames(3);
    ASSERT_NE(Gameplay::Instance, nullptr);
    Node* hud = World::Get().FindNode("HUD");
    ASSERT_NE(hud, nullptr);
    Node* copy = Instantiate(hud);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Node* giveUp = copy->Find("GiveUp");
    ASSERT_NE(giveUp, nullptr);
    Button* button = giveUp->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->onClick.PersistentCalls().size(), 1u);
    EXPECT_EQ(button->onClick.PersistentCalls()[0].target.Get(), Gameplay::Instance);
}

}  // namespace
}  // namespace orrin::test
