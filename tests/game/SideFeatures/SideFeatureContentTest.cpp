// The shipped side-feature content, built from its files: the chest room
// scene, the HUD parts, the leaderboard panel, the key and the achievement
// catalogue; and the way between them after a won level.
#include <gtest/gtest.h>

#include <set>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Animation/Animator.h"
#include "Core/Scene.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/Achievement/AchievementData.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/Achievement/MissionButton.h"
#include "Manager/Achievement/MissionItemView.h"
#include "Manager/GameConst.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Physics/Collider.h"
#include "PrivacyButtonController.h"
#include "RewardAdController.h"
#include "Scene/SceneManager.h"
#include "SideFeatureTest.h"
#include "UI/Button.h"
#include "UI/ChestRoom/ChestItemView.h"
#include "UI/Canvas.h"
#include "UI/ChestRoom/ChestRoom.h"
#include "UI/ChestRoom/ChestRoomFlow.h"
#include "UI/ChestRoom/Key/CollectKeyUI.h"
#include "UI/Image.h"
#include "UI/Leaderboard/LeaderboardFlow.h"
#include "UI/Leaderboard/RankItemView.h"
#include "UI/Rate/Rate.h"
#include "UI/Sprite.h"
#include "UI/Text.h"
#include "game/LevelFlow/LevelFlowFixture.h"

namespace orrin::test {
namespace {

// A missing path records a failure that names it and returns null. EXPECT is used because the
// fatal ASSERT forms only compile in functions that return void.
Button* ButtonAt(Node* from, const std::string& path) {
    Node* n = from->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? n->GetComponent<Button>() : nullptr;
}

using SideContent = SideFeatureTest;

// Walks the shipped catalogue entry by entry. The id does double duty: it is the key of the
// mission and the resource path of its icon.
TEST_F(SideContent, TheCatalogueHasSixOrMoreMissionsWithIconsAndTargets) {
    auto data = Resources::Load<AchievementData>("AchievementData");
    ASSERT_NE(data, nullptr);
    EXPECT_GE(data->achievements.size(), 6u);
    std::set<std::string> ids;
    for (const AchievementEntity& a : data->achievements) {
        ids.insert(a.id);
        EXPECT_FALSE(a.name.empty()) << a.id;
        EXPECT_NE(a.description.find("{0}"), std::string::npos) << a.id;
        // The comparison is strict, so a mission whose two bounds are equal fails as well.
        EXPECT_LT(a.minRequire, a.maxRequire) << a.id;
        // The smallest target a mission can be given must be at least 1: bounds starting at 0 with
        // a multiple of 10 give 0 and fail, 1 with 10 gives 10 and passes.
        EXPECT_GE(a.minRequire * a.multipleRequire, 1) << a.id;
        EXPECT_NE(Resources::Load<Sprite>(a.id), nullptr) << "icon of " << a.id;
    }
    // A set drops repeats, so a duplicated id leaves it smaller than the list.
    EXPECT_EQ(ids.size(), data->achievements.size());
    EXPECT_TRUE(ids.count("get-ranks"));
}

TEST_F(SideContent, TheKeyTemplateIsATriggerThatShowsAndHidesItsParts) {
    auto templ = Resources::Load<NodeTemplate>("Key/Key");
    ASSERT_NE(templ, nullptr);
    Node* key = Instantiate(*templ);
    ASSERT_NE(key, nullptr);
    Key* k = key->GetComponent<Key>();
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->triggerCollider);
    EXPECT_TRUE(k->triggerCollider->IsTrigger());
    EXPECT_TRUE(k->model->ActiveSelf());
    EXPECT_FALSE(k->fx->ActiveSelf());
    // A few frames let the key's scripts run, so that a warning logged while it merely stands
    // there is caught too.
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// Loads the chest room on top of whatever is running. What the room reads on entry, such as the
// key count or the store, has to be set up before Open.
class ChestRoomScene : public SideFeatureTest {
protected:
    void Open() {
        engine->Scenes().Load("ChestRoom", LoadSceneMode::Additive);
        Frames(2);
        room = World::Get().FindFirstObjectOf<ChestRoom>();
        // A fatal check in a helper returns from the helper only; the calling test carries on with
        // room still null.
        ASSERT_NE(room, nullptr);
    }
    // Null until Open has run. The loaded scene owns the object, so the pointer is good only while
    // that scene stays loaded.
    ChestRoom* room = nullptr;
};

// Starts from four keys to show that a visit does not carry them in: whatever was saved up, the
// room begins with one.
TEST_F(ChestRoomScene, HoldsSixChestsTheWidgetsAndAPrizeOnStage) {
    profile().SetKeyAmount(4);
    Open();
    EXPECT_EQ(room->chests.size(), 6u);
    for (auto* r : {room->chestWraper.Get(), room->previewWraper.Get(), room->gemsModel.Get(),
                    room->guideText.Get(), room->surprise.Get()})
        EXPECT_NE(r, nullptr);
    EXPECT_TRUE(room->key && room->getMoreKeyButton && room->closeButton && room->gemText);
    // Four keys before the room opened, one after it.
    EXPECT_EQ(profile().KeyAmount(), 1);
    // The shipped skins carry animators: the best prize is a skin on the stage.
    ASSERT_TRUE(room->itemPreview) << room->rewardSkin;
    EXPECT_EQ(room->itemPreview->GetLayer(), GameConst::Data().UILayer);
    // The stage shows one prize at a time: with a skin standing there, the gems model stays off.
    EXPECT_FALSE(room->gemsModel->ActiveSelf());
    EXPECT_TRUE(room->guideText->ActiveSelf());
    for (const auto& c : room->chests) {
        // ChestRoomAds reads the child at index 5 of a chest, so six is the smallest count that
        // works.
        ASSERT_GE(c->GetNode()->ChildCount(), 6);
        EXPECT_NE(c->gem(), nullptr);
        EXPECT_NE(c->model(), nullptr);
    }
}

TEST_F(ChestRoomScene, TappingAChestOpensItAndTheContinueButtonGoesBack) {
    Open();
    // Puts the best prize in a chest other than the tapped one, so that chest 4 pays coins and the
    // sums below hold.
    room->bestPrizeIndex = 5;
    const int coins = profile().Coins();
    ButtonAt(room->chests[4]->GetNode(), "")->Press();
    EXPECT_EQ(room->openCount, 1);
    EXPECT_FALSE(room->chests[4]->chest()->ActiveSelf());
    EXPECT_TRUE(room->chests[4]->gemGroup()->ActiveSelf());
    // The chest's label is the amount paid: a label of 50 calls for exactly 50 coins more than
    // before the tap.
    EXPECT_EQ(profile().Coins() - coins, std::stoi(room->chests[4]->gem()->text));
    EXPECT_EQ(room->gemText->text, std::to_string(profile().Coins()));
    EXPECT_TRUE(room->getMoreKeyButton->GetNode()->ActiveSelf());
    ASSERT_TRUE(room->closeButton->GetNode()->ActiveSelf());
    room->closeButton->Press();
    // Counted before another frame runs, while the three actions that make up the way back are
    // still listed.
    EXPECT_EQ(SceneMaster::Instance()->sceneActions.size(), 3u);
}

// Covers the run without a RewardAdController: the offer is shown and can be pressed, but it must
// end in a log line and not in a key.
TEST_F(ChestRoomScene, TheRewardButtonsWaitForARewardedAd) {
    UseStore();
    Open();
    // Spends the visit's only key, which is what brings up the button that offers another.
    room->OpenChestAt(0);
    ASSERT_TRUE(room->getMoreKeyButton->GetNode()->ActiveSelf());
    // No ad controller in this run: nothing is granted.
    room->getMoreKeyButton->Press();
    // Gives a late grant the chance to show up before the count is read.
    Frames(3);
    EXPECT_EQ(profile().KeyAmount(), 0);
    EXPECT_EQ(Lines("RewardedAction: no rewarded ads in this run; nothing is granted"), 1);
}

// The room's reward buttons with the store's rewarded videos behind them,
// for a consenting player with the ad mediation started: a video watched to
// the end grants what the button offers, one skipped or closed grants nothing
// and leaves the offer where it was.
struct RoomAdCase {
    // Serves as the test's name suffix and as the text printed on a failure.
    const char* name;
    // What the simulated player does with each video of the run; one setting covers both videos
    // the test asks for.
    StoreSimulatorSettings::RewardVideo::User user;
    bool granted;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const RoomAdCase& c, std::ostream* os) { *os << c.name; }

class ChestRoomAds : public ChestRoomScene, public ::testing::WithParamInterface<RoomAdCase> {
protected:
    // Sets things up from the bottom: the store with its simulated player, the user's agreement,
    // the SDK, the ad controller and only then the room. Without the controller the room's buttons
    // grant nothing.
    void OpenWithAds() {
        StoreSimulatorSettings s = InstantStore();
        s.rewardVideo.user = GetParam().user;
        UseStore(s);
        JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform")
            .CallStatic<JavaObject>("getInstance")
            .Call("onUserAgreed", JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField));
        PrivacyButtonController::InitializeSDK();
        Settle();
        MakeNode("Ads")->AddComponent<RewardAdController>();
        Open();
    }
    // Counts over the whole run, not since the last call, so a test expects 1 after the first
    // video and 2 after the second. Matching the end of the text leaves the class in front of it
    // open.
    int Showings() const {
        int n = 0;
        for (const std::string& call : SdkCalls()) n += call.ends_with(".showAd") ? 1 : 0;
        return n;
    }
    // A tap on the button, then the ad runs its course.
    void Watch(Button* button) {
        // ButtonAt can return null, so the pointer is checked before the first press.
        ASSERT_NE(button, nullptr);
        button->Press();
        button->Press();  // a second tap while the ad loads asks for nothing more
        Settle();
        RunFor(2.5f);  // the wait between asking for the ad and showing it
        SettleAndFrame();
        Frame();
    }
};

// Takes both offers in one visit, first the extra key and then the chest. The second part
// therefore starts from one key in the granted case and from none in the others.
TEST_P(ChestRoomAds, GrantAKeyOrAChestOnlyForAVideoWatchedToTheEnd) {
    const RoomAdCase& c = GetParam();
    OpenWithAds();
    // Keeps the best prize away from chests 0 and 3, the two opened here, so the chest opened by
    // video pays coins.
    room->bestPrizeIndex = 5;
    room->OpenChestAt(0);  // the visit's key
    ASSERT_EQ(profile().KeyAmount(), 0);
    ASSERT_TRUE(room->getMoreKeyButton->GetNode()->ActiveSelf());

    Watch(room->getMoreKeyButton.Get());
    EXPECT_EQ(Showings(), 1) << "one video per tap";
    EXPECT_EQ(profile().KeyAmount(), c.granted ? 1 : 0);
    // A granted key takes the offer away; a refused one leaves the button up for another try.
    EXPECT_EQ(room->getMoreKeyButton->GetNode()->ActiveSelf(), !c.granted);

    ChestItemView* chest = room->chests[3].Get();
    const int coins = profile().Coins();
    // Read again after the first video, because that one may have added a key. Comparing with this
    // value shows that the second video costs none.
    const int keys = profile().KeyAmount();
    Watch(ButtonAt(chest->GetNode(), "AdOpen"));
    EXPECT_EQ(Showings(), 2);
    EXPECT_EQ(chest->chest()->ActiveSelf(), !c.granted) << "the chest opens for the video";
    // Chest 0 was opened with the key and counts as one; the video adds the second opening only
    // when it was watched.
    EXPECT_EQ(room->openCount, c.granted ? 2 : 1);
    EXPECT_EQ(profile().KeyAmount(), keys) << "an ad opening takes no key";
    if (c.granted) {
        EXPECT_EQ(profile().Coins() - coins, std::stoi(chest->gem()->text));
        // The loop covers all chests, the opened one included: once a chest has opened by video,
        // child 5 is off everywhere.
        for (const auto& other : room->chests) EXPECT_FALSE(other->GetNode()->GetChild(5)->ActiveSelf());
    } else {
        EXPECT_EQ(profile().Coins(), coins);
        // Two videos were asked for and neither reached its end, so the refusal is logged twice.
        EXPECT_EQ(Lines("RewardedAction: the ad was not watched to the end; nothing is granted"), 2);
    }
}

// Makes one test per case. The lambda supplies the suffix, which must be unique and free of
// spaces, as in Table/ChestRoomAds.<test>/Skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, ChestRoomAds,
    ::testing::Values(RoomAdCase{"Watched", StoreSimulatorSettings::RewardVideo::User::Watch, true},
                      RoomAdCase{"Skipped", StoreSimulatorSettings::RewardVideo::User::Skip, false},
                      RoomAdCase{"ClosedEarly", StoreSimulatorSettings::RewardVideo::User::Close, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SideContent, TheHudPartsComeUpWithThreeMissionsAndNoPrompt) {
    // Has to be set before the HUD is built. Level 3 leaves the rating prompt closed, while level
    // 8 opens it.
    profile().SetLevelNumber(3);
    auto templ = Resources::Load<NodeTemplate>("UI/SideFeatures");
    ASSERT_NE(templ, nullptr);
    Node* hud = Instantiate(*templ);
    ASSERT_NE(hud, nullptr);
    Frames(2);
    Achievement* a = Achievement::Instance;
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->data->dailyMissions.size(), 3u);
    EXPECT_NE(CollectKeyUI::Instance, nullptr);
    EXPECT_FALSE(hud->GetComponentInChildren<Rate>()->content->ActiveSelf());
    MissionButton* button = hud->GetComponentInChildren<MissionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->noticeAnimation->GetNode()->ActiveSelf());

    ButtonAt(hud, "MissionButton")->Press();
    ASSERT_TRUE(a->menu->ActiveSelf());
    ASSERT_EQ(a->missions.size(), 3u);
    // Rows and daily missions run in parallel: row i shows mission i. With nothing done yet, a
    // target of 5 reads "0/5".
    for (size_t i = 0; i < 3; ++i) {
        MissionItemView* row = a->missions[i].Get();
        const Mission& m = a->data->dailyMissions[i];
        EXPECT_EQ(row->nameText->text, m.achievement.name);
        EXPECT_EQ(row->progressText->text, "0/" + std::to_string(m.require));
        ASSERT_NE(row->iconImage->sprite, nullptr);
        EXPECT_EQ(row->iconImage->sprite->Path(), m.achievement.id);
    }

    // A mission completed: the notice pops up, the badge shows, the claim pays.
    const Mission first = a->data->dailyMissions[0];
    // Reports the mission's full target in one event, so it is complete at once without playing.
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr,
                                               AchievementEarned(first.achievement.id, first.require));
    Frame();
    EXPECT_EQ(a->missionName->text, first.achievement.name);
    EXPECT_TRUE(button->noticeAnimation->GetNode()->ActiveSelf());
    // The menu has been open since before the event, so its rows are refreshed by hand before the
    // claim is pressed.
    a->Refresh();
    const int gems = profile().Gem();
    ButtonAt(a->missions[0]->GetNode(), "Claim")->Press();
    // The payment is checked only after three seconds, which leaves the claim time to run its
    // course.
    RunFor(3.0f);
    EXPECT_EQ(profile().Gem(), gems + 50);
    EXPECT_FALSE(button->noticeAnimation->GetNode()->ActiveSelf());
    // Together with the three seconds above, this gives the notice five seconds to close by
    // itself.
    RunFor(2.0f);
    EXPECT_FALSE(a->showing) << "the notice's animation ends the notice";
    ButtonAt(a->menu.Get(), "Card/Close")->Press();
    EXPECT_FALSE(a->menu->ActiveSelf());
}

// Nothing is pressed here: creating the panel is enough to start the intro, and the climb follows
// from it.
TEST_F(SideContent, TheLeaderboardPanelClimbsByItselfAndSlidesThePlayerUp) {
    auto templ = Resources::Load<NodeTemplate>("UI/Leaderboard");
    ASSERT_NE(templ, nullptr);
    Node* panel = Instantiate(*templ);
    ASSERT_NE(panel, nullptr);
    Leaderboard* board = panel->GetComponent<Leaderboard>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->rankItems.size(), 26u);
    for (const auto& r : board->rankItems) {
        EXPECT_FALSE(r->nameText->text.empty());
        EXPECT_NE(r->flagImage->sprite, nullptr);
    }
    EXPECT_EQ(board->flags.size(), 8u);
    for (const auto& f : board->flags) EXPECT_NE(f, nullptr);
    const int gained = board->changeRankAmount;
    // A lower number is a better rank. From 1000 with a gain of 40 this gives 962, the rank that
    // row 2, where the player's row comes to rest, must show at the end.
    const int newRank = board->startRank - gained + 2;
    // Has to listen before time runs, since the climb reports its gain while RunFor is under way.
    auto* reports = Listen(GameEvent::OnTriggerAchievement);
    Node* me = board->playerRankItem->GetNode();
    // Long enough for the intro and the whole climb, so everything below reads final values.
    RunFor(3.5f);
    ASSERT_EQ(reports->params.size(), 1u) << "the intro's end starts the climb";
    EXPECT_EQ(std::any_cast<AchievementEarned>(reports->params[0]).amount, gained);
    EXPECT_EQ(board->playerRankItem->rankText->text, "#" + std::to_string(newRank));
    // The fixture puts the class-wide score back to 0, so 10 is the gain of this climb alone.
    EXPECT_EQ(board->playerRankItem->scoreText->text, "10") << "the stars counted the score up";
    EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_RANK_KEY), newRank);
    // The player's row is a separate node that slides over the list; half a unit of tolerance
    // absorbs rounding in the movement.
    EXPECT_NEAR(me->Position().y, board->rankItems[2]->GetNode()->Position().y, 0.5f);
    EXPECT_EQ(board->rankItems[2]->rankText->text, "#" + std::to_string(newRank))
        << "relabelled around the player";
}

// The way through the side features after a won level, on an in-memory
// level with the shipped HUD parts.
class SideFlow : public LevelFlowTest {
protected:
    SideFlow() {
        // These flags are static and outlive a test. A key or a pending visit left by one test
        // would open a panel in the next.
        Key::Holding = false;
        ChestRoomFlow::visitPending = false;
        LeaderboardFlow::pending = false;
        Json scene = Json::parse(R"({"nodes": [
            {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {"player": "Player", "giveUpButton": "GiveUp"}}]},
            {"name": "Player", "components": [{"type": "Player"}]},
            {"name": "GiveUp", "active": false},
            {"template": "UI/SideFeatures", "name": "SideFeatures"}]})");
        Json levels = Json::array();
        for (int i = 0; i < 10; ++i) levels.push_back("Test/L" + std::to_string(i));
        // Reaches the Gameplay component by position, so the Gameplay node must stay first in the
        // JSON above and that component first in its list.
        scene["nodes"][0]["components"][0]["fields"]["levels"] = levels;
        engine->Scenes().Register("Gameplay", scene);
    }
    ~SideFlow() override { WallClock::SetSource(nullptr); }
    // Marks all fires as out and then reports just one of them: a single report ends the level
    // once none is burning. The level needs at least one fire for this.
    void Win() {
        for (FakeFire* f : Fires()) f->out = true;
        G()->OnFireStop(*Fires().front());
    }
    bool Loaded(const std::string& name) {
        for (Scene* s : engine->Scenes().LoadedScenes())
            if (s->Name() == name) return true;
        return false;
    }
    // Null covers both cases without a board on screen: no flow in the world, or a flow that holds
    // no panel.
    Node* Board() {
        LeaderboardFlow* flow = World::Get().FindFirstObjectOf<LeaderboardFlow>();
        return flow ? flow->panel.Get() : nullptr;
    }
};

// Follows the order of a win with a key: result card, leaderboard, chest room, next level. Each
// stage is also checked for not starting before the previous one is done.
TEST_F(SideFlow, AWinWithAKeyShowsTheClimbThenTheChestRoomThenAFreshLevel) {
    Launch(3);
    size_t screensBelowTheRoom = 0;  // what the room must cover (its canvas sorts at 150)
    for (const Canvas* c : Canvas::AllEnabled()) screensBelowTheRoom += c->sortingOrder < 150;
    // Without a screen below the room, the loop over the canvases further down would pass without
    // proving anything.
    ASSERT_GT(screensBelowTheRoom, 0u);
    Key::Holding = true;  // picked up in this level
    Win();
    Frames(5);
    EXPECT_EQ(Board(), nullptr) << "the board waits for the result card";
    RunFor(2.2f);
    Node* board = Board();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(Loaded("ChestRoom")) << "the room waits for the board";
    RunFor(3.0f);
    // The rank is saved when the climb finishes, so the stored key is the sign that it did.
    EXPECT_TRUE(Prefs::HasKey(Leaderboard::PLAYER_RANK_KEY)) << "the climb ran to its end";
    ButtonAt(board, "Continue")->Press();
    Frames(4);
    EXPECT_EQ(Board(), nullptr);
    ASSERT_TRUE(Loaded("ChestRoom"));
    ChestRoom* room = World::Get().FindFirstObjectOf<ChestRoom>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Profile::Instance()->KeyAmount(), 1);
    // The room leaves its middle band to the 3D stage: no screen under it
    // (the level's HUD) may show through there while it is open.
    const Canvas* roomCanvas = room->GetNode()->GetComponent<Canvas>();
    ASSERT_NE(roomCanvas, nullptr);
    // Fails for an enabled canvas that sorts below the room's and is not part of the room. The
    // screens counted at the start must therefore be off by now.
    for (const Canvas* c : Canvas::AllEnabled())
        EXPECT_FALSE(c->sortingOrder < roomCanvas->sortingOrder && !c->GetNode()->IsChildOf(room->GetNode()))
            << c->GetNode()->GetName() << " shows under the chest room";
    room->OpenChestAt(1);
    room->closeButton->Press();
    Frames(8);
    EXPECT_FALSE(Loaded("ChestRoom"));
    EXPECT_EQ(Profile::Instance()->LevelNumber(), 4);
    // Well over the 2.2 seconds the first board needed, so a second climb for the same win would
    // have appeared.
    RunFor(4.0f);
    EXPECT_EQ(Board(), nullptr) << "one climb per win";
    EXPECT_FALSE(Loaded("ChestRoom"));
}

TEST_F(SideFlow, AWinWithoutAKeyShowsOnlyTheClimbAndALossNothing) {
    Launch(5);
    Win();
    RunFor(2.5f);
    Node* board = Board();
    ASSERT_NE(board, nullptr);
    RunFor(3.0f);
    ButtonAt(board, "Continue")->Press();
    Frames(4);
    EXPECT_FALSE(Loaded("ChestRoom"));

    Frames(2);
    // Sets the fresh level's fires burning, so that ending it now is a loss.
    for (FakeFire* f : Fires()) f->out = false;
    G()->End();  // out of water
    // Twice the time after which the win above had its board, so an absent board here is no matter
    // of waiting.
    RunFor(5.0f);
    EXPECT_EQ(Board(), nullptr);
    EXPECT_FALSE(Loaded("ChestRoom"));
}

TEST_F(SideFlow, TheMissionsStayForTheRunAndANoticeOfTheLevelEndShowsInTheNextAttempt) {
    Launch(2);
    Achievement* a = Achievement::Instance;
    ASSERT_NE(a, nullptr);
    // Living in the persistent scene is what carries the manager and its missions through the
    // reload.
    ASSERT_TRUE(a->GetNode()->GetScene()->IsPersistent());
    const Mission m = a->data->dailyMissions[0];
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr,
                                               AchievementEarned(m.achievement.id, m.require));
    Win();  // the level ends in the same frame; its reload follows
    Frames(6);
    EXPECT_EQ(Achievement::Instance, a) << "the same manager after the reload";
    // The reloaded scene contains the HUD template again, so a second manager could appear;
    // exactly one may remain.
    EXPECT_EQ(World::Get().FindObjectsOf<Achievement>(true).size(), 1u);
    EXPECT_EQ(a->missionName->text, m.achievement.name);
    EXPECT_TRUE(a->showing);
    // Looked up after the reload, because the button belongs to the level and not to the manager
    // that stays.
    MissionButton* button = World::Get().FindFirstObjectOf<MissionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->noticeAnimation->GetNode()->ActiveSelf()) << "the new level's button shows the badge";
}

TEST_F(SideFlow, LevelEightAsksForARatingOnce) {
    Launch(8);
    Rate* rate = World::Get().FindFirstObjectOf<Rate>();
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->content->ActiveSelf());
    const uint64_t first = rate->GetId();  // the memory may hold the next one: ids are never reused
    ButtonAt(rate->GetNode(), "Panel/Card/Stars/Star5")->Press();
    ButtonAt(rate->GetNode(), "Panel/Card/Confirm")->Press();
    EXPECT_FALSE(rate->GetNode()->ActiveSelf());
    G()->Replay();
    Frames(4);
    Rate* again = World::Get().FindFirstObjectOf<Rate>();
    ASSERT_NE(again, nullptr);
    // A new id proves that the panel was built afresh. Its closed prompt then comes from the
    // remembered answer and not from the old panel having been shut.
    ASSERT_NE(again->GetId(), first) << "the replay kept the last level's panel";
    EXPECT_FALSE(again->content->ActiveSelf()) << "confirmed once, never asked again";
}

}  // namespace
}  // namespace orrin::test
