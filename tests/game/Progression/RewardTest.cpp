// The reward screens: which item each opening offers, what a claim and a skip
// do, a kind with everything owned, and which screen a won level opens.
#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "ProgressionTest.h"
#include "UI/Image.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/UnlockSkin/RewardArena.h"
#include "UI/UnlockSkin/RewardFlow.h"
#include "UI/UnlockSkin/RewardSkin.h"

namespace orrin::test {
namespace {

// Fixture for both reward screens. A test seeds the catalogue, builds a screen on an inactive
// node, opens it and then reads two things: the screen's in-progress id and the actions waiting at
// the scene master. The ids written by Skins are fixed, while the arena tests that call
// ArenaScreen use the game's own arena catalogue.
class RewardTest : public ProgressionTest {
protected:
    // Skins A (owned), B and C, and the counter at `unlockIndex`.
    void Skins(int unlockIndex) {
        UseDefine("OutfitItem", "TestSkins", {"A", "B", "C"});
        for (const char* id : {"A", "B", "C"}) UseTemplate(std::string("TestSkins/") + id, id);
        // The saved state goes straight into the prefs, so each test calls Skins before it touches
        // skins() or builds a screen.
        Prefs::SetString("OutfitItem_SAVE_DATA", Json{{"owned", {"A"}}, {"unlockIndex", unlockIndex}}.dump());
    }
    RewardSkin* SkinScreen() {
        Node* node = MakeNode("RewardSkin");
        // Inactive while it is being built, so the screen is not enabled until Open, when
        // skinWraper is already set.
        node->SetActive(false);
        Node* wraper = MakeNode("Wraper", node);
        auto* screen = node->AddComponent<RewardSkin>();
        screen->skinWraper.Reset(wraper);
        return screen;
    }
    RewardArena* ArenaScreen() {
        Node* node = MakeNode("RewardArena");
        node->SetActive(false);
        auto* screen = node->AddComponent<RewardArena>();
        screen->preview.Reset(MakeNode("Preview", node)->AddComponent<Image>());
        return screen;
    }
    // One opening of a screen, as the scene master's load would enable it.
    template <class S>
    std::string Open(S* screen) {
        // Switching off first makes each call a real change from off to on, so one screen can be
        // opened several times in a test. On a freshly built screen this line changes nothing.
        screen->GetNode()->SetActive(false);
        screen->GetNode()->SetActive(true);
        // The branch not taken is discarded at compile time, so the two screen types need no
        // common field name.
        if constexpr (std::is_same_v<S, RewardSkin>)
            return screen->skinInProgress;
        else
            return screen->arenaInProgress;
    }
    // Copies the pending actions into a vector so they compare directly with an expected one. The
    // vector is static and refilled on each call: a reference kept from an earlier call shows the
    // newer contents.
    std::vector<SceneAction>& Queue() {
        static std::vector<SceneAction> out;
        out.assign(SceneMaster::Instance()->sceneActions.begin(),
                   SceneMaster::Instance()->sceneActions.end());
        return out;
    }
    OutfitItem& skins() { return *OutfitItem::Instance(); }
    ArenaItem& arenas() { return *ArenaItem::Instance(); }
};

// With three skins, the counter at 1 offers B and moves to 2, which offers C and moves to 3. That
// wraps to A, which is owned, so the search falls back to B.
TEST_F(RewardTest, ASkippedSkinComesBackWhenTheCounterWrapsToAnOwnedOne) {
    Skins(1);
    RewardSkin* screen = SkinScreen();
    EXPECT_EQ(Open(screen), "B");
    EXPECT_FLOAT_EQ(skins().UnlockIndex(), 2.0f) << "moved on at opening, before any choice";
    screen->OnSkipClick();
    EXPECT_EQ(Open(screen), "C");
    screen->OnSkipClick();
    EXPECT_EQ(Open(screen), "B") << "index 3 is A, owned: the first unowned skin";
    EXPECT_FALSE(skins().Owned("B"));
    // The parentheses select the count constructor: two equal Close entries, one for each skip. No
    // frame runs in this test, so both are still waiting.
    EXPECT_EQ(Queue(), std::vector<SceneAction>(2, SceneAction{SceneActionType::Close, SceneID::RewardSkin}));
}

TEST_F(RewardTest, TheOfferedSkinIsShownAsItsModel) {
    Skins(2);
    RewardSkin* screen = SkinScreen();
    Open(screen);
    // Fatal, because the next line reads child 0.
    ASSERT_EQ(screen->skinWraper->ChildCount(), 1);
    EXPECT_EQ(screen->skinWraper->GetChild(0)->GetName(), "C(Clone)");
}

// For skins a claim both unlocks and equips, and equipping leaves no new badge behind. The arena
// claim below differs on both points.
TEST_F(RewardTest, AClaimedSkinIsEquippedWithoutTheNewBadge) {
    Skins(1);
    RewardSkin* screen = SkinScreen();
    Open(screen);
    screen->OnClaimClick();
    EXPECT_TRUE(skins().Owned("B"));
    EXPECT_EQ(skins().Current(), "B");
    EXPECT_FALSE(skins().HasNew());
    // The extra parentheses around SceneAction keep the macro from splitting its arguments at the
    // comma inside the braces.
    EXPECT_EQ(Queue(), std::vector<SceneAction>{(SceneAction{SceneActionType::Close, SceneID::RewardSkin})});
}

// An arena claim unlocks and marks as new, but the current arena stays CityBlock.
TEST_F(RewardTest, AClaimedArenaIsOwnedAndNewButNotEquipped) {
    RewardArena* screen = ArenaScreen();
    EXPECT_EQ(Open(screen), "Suburb");
    // Fatal, since the path is read through the sprite on the next line.
    ASSERT_TRUE(screen->preview->sprite);
    EXPECT_EQ(screen->preview->sprite->Path(), "Arenas/Preview/Suburb");
    screen->OnClaimClick();
    EXPECT_TRUE(arenas().Owned("Suburb"));
    EXPECT_TRUE(arenas().IsNew("Suburb"));
    EXPECT_EQ(arenas().Current(), "CityBlock");
    EXPECT_EQ(Queue(), std::vector<SceneAction>{(SceneAction{SceneActionType::Close, SceneID::RewardArena})});
}

// The reveal itself records the arena as the newest item, before any choice. A skip leaves that
// record in place, so the draw of the next arena returns it although it is not owned.
TEST_F(RewardTest, ASkippedArenaIsStillTheNextOnePlayed) {
    RewardArena* screen = ArenaScreen();
    const std::string revealed = Open(screen);
    screen->OnSkipClick();
    EXPECT_FALSE(arenas().Owned(revealed));
    EXPECT_EQ(arenas().NewestItem(), revealed);
    EXPECT_EQ(arenas().RandomOwnedItem(""), revealed);
}

TEST_F(RewardTest, WithEverySkinOwnedTheScreenOffersNothingAndTheClaimOnlyCloses) {
    Skins(0);
    // Unlocking with false adds the skin without equipping it. With A from the saved state, all
    // three are now owned.
    skins().Unlock("B", false);
    skins().Unlock("C", false);
    RewardSkin* screen = SkinScreen();
    EXPECT_EQ(Open(screen), "");
    EXPECT_EQ(screen->skinWraper->ChildCount(), 0);
    EXPECT_TRUE(log.Contains("RewardSkin: every skin is owned; there is nothing to offer"));
    screen->OnClaimClick();
    // Still three entries: a claim with nothing on offer adds no empty id to the owned list.
    EXPECT_EQ(skins().data->owned.size(), 3u);
    EXPECT_EQ(Queue(), std::vector<SceneAction>{(SceneAction{SceneActionType::Close, SceneID::RewardSkin})});
}

// Opening replaces the newest item when there is something to reveal. Here there is nothing, so
// Harbour, set by hand, has to survive the opening.
TEST_F(RewardTest, WithEveryArenaOwnedAnEarlierRevealKeepsItsTurn) {
    for (const char* id : {"Suburb", "ForestCamp", "Harbour"}) arenas().Unlock(id, false);
    arenas().SetNewestItem("Harbour");
    RewardArena* screen = ArenaScreen();
    EXPECT_EQ(Open(screen), "");
    EXPECT_EQ(screen->preview->sprite, nullptr);
    EXPECT_EQ(arenas().NewestItem(), "Harbour");
}

// One row of the level-end table. SceneID::Main in `screen` stands for no reward screen at all.
struct FlowCase {
    const char* name;
    int level;
    bool skinsFull;
    bool arenasFull;
    SceneID screen;
};

class RewardFlowChoice : public RewardTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(RewardFlowChoice, AChaptersLastLevelEarnsTheScreenOfItsTurn) {
    const FlowCase& c = GetParam();
    UseDefine("OutfitItem", "TestSkins", {"A", "B"});
    UseDefine("ArenaItem", "TestArenas", {"X", "Y"});
    // One unlock fills a catalogue of two, because its first id is owned from the start.
    if (c.skinsFull) skins().Unlock("B", false);
    if (c.arenasFull) arenas().Unlock("Y", false);
    // With chapters of five levels, 5 and 15 end odd chapters and give a skin, 10 ends an even one
    // and gives an arena. A full kind passes its turn to the other; with both full the answer is
    // Main.
    EXPECT_EQ(RewardFlow::ScreenFor(c.level, 5), c.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewardFlowChoice,
    ::testing::Values(FlowCase{"FirstChapterSkin", 5, false, false, SceneID::RewardSkin},
                      FlowCase{"SecondChapterArena", 10, false, false, SceneID::RewardArena},
                      FlowCase{"ThirdChapterSkin", 15, false, false, SceneID::RewardSkin},
                      FlowCase{"NotTheLastLevel", 7, false, false, SceneID::Main},
                      FlowCase{"SkinsAllOwned", 5, true, false, SceneID::RewardArena},
                      FlowCase{"ArenasAllOwned", 10, false, true, SceneID::RewardSkin},
                      FlowCase{"EverythingOwned", 20, true, true, SceneID::Main}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardTest, WinningAChaptersLastLevelOpensTheScreenAfterTheReload) {
    profile().SetLevelNumber(5);
    Node* flowNode = MakeNode("RewardFlow");
    flowNode->AddComponent<RewardFlow>();
    Node* level = MakeNode("Level");
    // The level stays inactive, so the test sets Gameplay::Instance itself and clears it again
    // once the flow has run.
    level->SetActive(false);
    auto* gameplay = level->AddComponent<Gameplay>();
    Gameplay::Instance = gameplay;
    SceneMaster* sm = SceneMaster::Instance();

    gameplay->IsWin = false;
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, gameplay);
    // A full second, so that a request made with a delay would show up too.
    RunFor(1);
    EXPECT_TRUE(sm->sceneActions.empty()) << "a lost level earns nothing";

    gameplay->IsWin = true;
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, gameplay);
    // One entry in the queue afterwards proves that the flow holds its own request back at the
    // moment of the win. That is what puts the reward screen behind the reload.
    sm->CloseScene(SceneID::Home);  // stands for the reload the level end queues next
    EXPECT_EQ(sm->sceneActions.size(), 1u) << "nothing is queued before the level end's own request";
    RunFor(1);
    Gameplay::Instance = nullptr;
    // The last action taken from the queue is the reward screen's, so it came after the Close.
    // Level 5 ends the first chapter, hence the skin screen.
    EXPECT_EQ(sm->cachedAction, (SceneAction{SceneActionType::Open, SceneID::RewardSkin}));
    bool loaded = false;
    for (Scene* s : engine->Scenes().LoadedScenes()) loaded |= s->Name() == "RewardSkin";
    EXPECT_TRUE(loaded);
}

}  // namespace
}  // namespace orrin::test
