// The side features on screen, drawn by the OpenGL renderer in a portrait
// window on a private Xvfb: the chest room after an opening, the missions
// menu with a completed mission, the leaderboard mid-climb and the rating
// prompt. The pictures go to render-shots/ in the test's working folder.
#include <gtest/gtest.h>

#include "Manager/Achievement/Achievement.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/Achievement/MissionItemView.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Scene/SceneFile.h"
#include "Scene/SceneManager.h"
#include "UI/Canvas.h"
#include "UI/ChestRoom/ChestRoom.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Leaderboard/RankItemView.h"
#include "UI/Rate/Rate.h"
#include "game/HudShotTest.h"

namespace orrin::test {
namespace {

class SideShot : public HudShotTest {
protected:
    // Returns null with a recorded failure when the template is absent; the tests assert on the
    // result before using it.
    Node* Hud() {
        auto templ = Resources::Load<NodeTemplate>("UI/SideFeatures");
        EXPECT_NE(templ, nullptr);
        return templ ? Instantiate(*templ) : nullptr;
    }
};

TEST_F(SideShot, ChestRoomAfterAnOpening) {
    engine->Scenes().Load("ChestRoom", LoadSceneMode::Additive);
    Frames(2);
    ChestRoom* room = World::Get().FindFirstObjectOf<ChestRoom>();
    ASSERT_NE(room, nullptr);
    // Chest 1 is opened while the best prize sits in chest 5, so the picture shows both coins in a
    // chest and the skin still on the stage.
    room->bestPrizeIndex = 5;
    room->OpenChestAt(1);
    RunFor(0.5f);
    const Bitmap shot = Shot("chest_room");
    // A blank or single-coloured picture would stay below this count.
    EXPECT_GT(Colours(shot), 20u);
    ASSERT_TRUE(room->itemPreview);
    // Checked ahead of the skip below, since the stage is 3D and does not depend on canvases being
    // drawn.
    EXPECT_GT(Share(room->itemPreview.Get(), shot), 500) << "the skin prize stands on the stage";
    // GTEST_SKIP leaves the test at once, so the checks that need the interface must come after
    // it.
    if (!UiDrawn(room->GetNode(), shot)) GTEST_SKIP() << "the renderer draws no canvases yet; 3D stage only";
    EXPECT_GT(Share(room->chests[1]->gemGroup(), shot), 200) << "the opened chest shows its coins";
}

TEST_F(SideShot, MissionsMenuWithACompletedMission) {
    Backdrop();
    Node* hud = Hud();
    ASSERT_NE(hud, nullptr);
    Frames(2);
    Achievement* a = Achievement::Instance;
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(a->data->dailyMissions.empty());
    const Mission& m = a->data->dailyMissions[0];
    // Sent before the menu opens, so that the rows are filled with the mission already complete.
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr,
                                               AchievementEarned(m.achievement.id, m.require));
    a->OpenMenu();
    RunFor(0.4f);
    const Bitmap shot = Shot("missions_menu");
    if (!UiDrawn(a->GetNode(), shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Colours(shot), 20u);
    EXPECT_GT(Share(a->missions[0]->GetNode(), shot), 2000) << "the completed mission's row";
}

TEST_F(SideShot, LeaderboardMidClimb) {
    Backdrop();
    Node* hud = Hud();
    ASSERT_NE(hud, nullptr);
    auto templ = Resources::Load<NodeTemplate>("UI/Leaderboard");
    ASSERT_NE(templ, nullptr);
    // Placed under the HUD's own layer for the board instead of at the root of the scene.
    Node* board = Instantiate(*templ, hud->Find("BoardLayer"));
    ASSERT_NE(board, nullptr);
    Leaderboard* lb = board->GetComponent<Leaderboard>();
    // This time must fall inside the climb. If the intro or the count's delay changes length, it
    // has to change too; the check on the tween below catches a miss before the picture is taken.
    RunFor(1.35f);  // the intro, the count's delay and a little of the count
    ASSERT_TRUE(lb->rankTween.IsPlaying()) << "mid-climb";
    const Bitmap shot = Shot("leaderboard_climb");
    if (!UiDrawn(board, shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Colours(shot), 20u);
    EXPECT_GT(Share(lb->playerRankItem->GetNode(), shot), 2000) << "the player's row";
}

TEST_F(SideShot, RatingPrompt) {
    // The level is set before the HUD is built; at level 8 the prompt comes up without a press.
    Profile::Instance()->SetLevelNumber(8);
    Backdrop();
    Node* hud = Hud();
    ASSERT_NE(hud, nullptr);
    Rate* rate = hud->GetComponentInChildren<Rate>();
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->content->ActiveSelf());
    // Stars count from 0, so 3 is the fourth star, the same index the last check reads.
    rate->OnStarClick(3);
    const Bitmap shot = Shot("rate_prompt");
    if (!UiDrawn(rate->content.Get(), shot)) GTEST_SKIP() << "the renderer draws no canvases yet";
    EXPECT_GT(Share(rate->starGroup->GetChild(3)->GetChild(0), shot), 300) << "the fourth star is lit";
}

}  // namespace
}  // namespace orrin::test
