#include <gtest/gtest.h>

#include "CharacterScene.h"
#include "Core/World.h"
#include "Creative/CustomCursor.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Scripts/Level.h"
#include "Manager/Profile.h"
#include "Scene/SceneManager.h"
#include "Scene/SceneFile.h"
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
