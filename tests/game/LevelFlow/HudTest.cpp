/*
 * Covers the texts and panels that report a level's progress and result. The first tests build
 * single widgets and drive them through the profile and the event bus, checking text and
 * visibility. The result tests launch the fake level, set the outcome on the gameplay object and
 * the static player fields, and look at which message shows. The last fixture loads a scene with a
 * result card in it and follows that card through two level ends and their reloads.
 */
#include "Gameplay/Scripts/ResultUI.h"
#include "LevelFlowFixture.h"
#include "Manager/EventManager.h"
#include "UI/GlobalCoin/GameStateListener.h"
#include "UI/GlobalCoin/GlobalCoin.h"
#include "UI/GlobalCoin/LevelUI.h"
#include "UI/GlobalCoin/TutorialUI.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

using Hud = GameTest;

TEST_F(Hud, CountersFollowTheProfile) {
    Profile::Instance()->SetCoins(120);
    Profile::Instance()->SetGem(7);
    Node* n = MakeNode("Coins");
    auto* coin = MakeNode("CoinText", n)->AddComponent<Text>();
    auto* gem = MakeNode("GemText", n)->AddComponent<Text>();
    // Kept inactive until both text fields are set, because activation is what fills them in; the
    // checks after it run without a frame in between.
    n->SetActive(false);
    auto* g = n->AddComponent<GlobalCoin>();
    g->coinText = coin;
    g->gemText = gem;
    n->SetActive(true);
    EXPECT_EQ(coin->text, "$120");
    EXPECT_EQ(gem->text, "7");
    Profile::Instance()->SetCoins(162);
    EXPECT_EQ(coin->text, "$162");
    // A preview text is shown as it comes, without the dollar sign that the coin count gets.
    EventManager::Instance()->PostNotification(GameEvent::OnPreviewCoin, nullptr, std::string("+500"));
    EXPECT_EQ(coin->text, "+500");
    n->SetActive(false);  // no longer listening
    Profile::Instance()->SetCoins(1);
    EXPECT_EQ(coin->text, "+500");
}

TEST_F(Hud, TheLevelCaptionShowsUntilPlayStarts) {
    Profile::Instance()->SetLevelNumber(3);
    Node* n = MakeNode("Caption");
    auto* text = n->AddComponent<Text>();
    n->AddComponent<LevelUI>();
    // Already filled in when the component is added; no frame has run.
    EXPECT_EQ(text->text, "LEVEL 3");
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_FALSE(n->ActiveSelf());
    // Without a text widget a refresh does nothing.
    MakeNode("Bare")->AddComponent<LevelUI>()->OnLevelWarmup();
}

TEST_F(Hud, TheTutorialHintShowsUpToItsLevel) {
    // The hint's last level is 3, so 3 and 4 pin both sides of the limit.
    for (auto [level, shown] : {std::pair{1, true}, {3, true}, {4, false}}) {
        Profile::Instance()->SetLevelNumber(level);
        Node* n = MakeNode("Hint");
        n->AddComponent<TutorialUI>();
        // The hint is judged only after a frame has run, unlike the caption above, which is
        // checked straight away.
        Frame();
        EXPECT_EQ(n->ActiveSelf(), shown) << "level " << level;
        Destroy(n);
        Frame();
    }
}

TEST_F(Hud, TheStateListenerForwardsEveryLevelEndAsComplete) {
    struct Counter : Behaviour {
        int starts = 0, completes = 0;
        void Start() { ++starts; }
        void Complete() { ++completes; }
    };
    auto* counter = MakeNode("Counter")->AddComponent<Counter>();
    auto* l = MakeNode("Listener")->AddComponent<GameStateListener>();
    // The listeners hold a bare pointer, so the counter node has to outlive the events posted
    // below.
    l->onLevelStart.AddListener([counter] { counter->Start(); });
    l->onLeveComplete.AddListener([counter] { counter->Complete(); });
    auto* bus = EventManager::Instance();
    // Warm-up must move neither count; otherwise one of the totals below would not be 1.
    bus->PostNotification(GameEvent::OnLevelWarmup, nullptr);
    bus->PostNotification(GameEvent::OnLevelStart, nullptr);
    bus->PostNotification(GameEvent::OnLevelEnd, nullptr);  // a lost level
    EXPECT_EQ(counter->starts, 1);
    EXPECT_EQ(counter->completes, 1);
}

class ResultScreen : public LevelFlowTest {};

TEST_F(ResultScreen, ShowsExactlyOneMessageWithTheWinFirst) {
    Launch();
    struct Row {
        bool win, outOfWater;
        const char* shown;
    };
    // A win outranks an empty tank: with both flags set only "Win" shows. With neither set the
    // level counts as given up.
    for (Row r : {Row{true, true, "Win"}, Row{true, false, "Win"}, Row{false, true, "Dry"}, Row{false, false, "GaveUp"}}) {
        Node* panel = MakeNode("Result");
        // The outcome is read when the panel is activated, so the flags and Earned are set while
        // it is still inactive.
        panel->SetActive(false);
        auto* ui = panel->AddComponent<ResultUI>();
        ui->earnText = MakeNode("Earn", panel)->AddComponent<Text>();
        ui->winObject = MakeNode("Win", panel);
        ui->outOfWaterObject = MakeNode("Dry", panel);
        ui->giveUpObject = MakeNode("GaveUp", panel);
        G()->IsWin = r.win;
        Player::OutOfWater = r.outOfWater;
        Player::Earned = 42;
        panel->SetActive(true);
        // The sign goes in front and the dollar behind, the reverse of the coin counter's "$120".
        EXPECT_EQ(ui->earnText->text, "+42$");
        for (const char* name : {"Win", "Dry", "GaveUp"})
            EXPECT_EQ(panel->Find(name)->ActiveSelf(), std::string(name) == r.shown) << name;
        Destroy(panel);
        Frame();
    }
}

}  // namespace
}  // namespace orrin::test

#include "Gameplay/Scripts/ResultCard.h"

namespace orrin::test {
namespace {

class ResultCardTest : public LevelFlowTest {
public:
    ResultCardTest() {
        // The gameplay scene of the fixture, with a card on top.
        Json scene = Json::parse(R"({"nodes": [
            {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {"player": "Player",
                "levels": ["Test/L0", "Test/L1"]}}]},
            {"name": "Player", "components": [{"type": "Player"}]},
            {"name": "Card", "components": [{"type": "ResultCard", "fields": {"panel": "Card/Panel"}}],
             "children": [{"name": "Panel", "active": false,
               "components": [{"type": "ResultUI", "fields": {"earnText": "Card/Panel/Earn",
                  "winObject": "Card/Panel/Win", "outOfWaterObject": "Card/Panel/Dry",
                  "giveUpObject": "Card/Panel/GaveUp"}}],
               "children": [{"name": "Earn", "components": [{"type": "Text"}]},
                            {"name": "Win"}, {"name": "Dry"}, {"name": "GaveUp"}]}]}]})");
        // Has to be registered before the test body calls Launch(), or the level would come up
        // without a card.
        engine->Scenes().Register("Gameplay", scene);
    }
    // Each load of the scene brings a Card node of its own, so a count other than 1 after a reload
    // means a duplicate stayed or the card was lost.
    std::vector<ResultCard*> Cards() { return world().FindObjectsOf<ResultCard>(true); }
};

TEST_F(ResultCardTest, ShowsTheFinalResultAcrossTheReloadThenGoes) {
    Launch();
    G()->Play();
    // The payout is in whole coins: 4.27 thrown is expected to show as 42.
    Player::ThrowWaterAmount = 4.27f;
    // Every fire is marked out before the single stop notice, so the level finds none left burning
    // and ends as a win.
    for (FakeFire* f : Fires()) f->out = true;
    G()->OnFireStop(*Fires()[0]);
    Frames(3);  // past the reload
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_TRUE(cards[0]->Showing());
    // This pointer is used again after the second reload, which works only because the same card
    // and panel live on across both.
    Node* panel = cards[0]->panel.Get();
    EXPECT_EQ(panel->Find("Earn")->GetComponent<Text>()->text, "+42$");  // after the payout
    EXPECT_TRUE(panel->Find("Win")->ActiveSelf());
    EXPECT_FALSE(panel->Find("GaveUp")->ActiveSelf());
    EXPECT_EQ(G()->State, GameState::WarmUp);  // the next attempt is already there beneath it
    // The card goes down by itself within this time, with no input.
    RunFor(2.1f);
    EXPECT_FALSE(cards[0]->Showing());
    // A give-up after another reload: still the one card, with the new result.
    G()->End();
    Frames(3);
    ASSERT_EQ(Cards().size(), 1u);
    EXPECT_TRUE(panel->Find("GaveUp")->ActiveSelf());
    // Nothing was thrown in the new attempt, so zero also shows that the earlier 42 did not carry
    // over.
    EXPECT_EQ(panel->Find("Earn")->GetComponent<Text>()->text, "+0$");
}

}  // namespace
}  // namespace orrin::test
