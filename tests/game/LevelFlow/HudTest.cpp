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
    n->SetActive(false);
    auto* g = n->AddComponent<GlobalCoin>();
    g->coinText = coin;
    g->gemText = gem;
    n->SetActive(true);
    EXPECT_EQ(coin->text, "$120");
    EXPECT_EQ(gem->text, "7");
    Profile::Instance()->SetCoins(162);
    EXPECT_EQ(coin->text, "$162");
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
    EXPECT_EQ(text->text, "LEVEL 3");
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    EXPECT_FALSE(n->ActiveSelf());
    // Without a text widget a refresh does nothing.
    MakeNode("Bare")->AddComponent<LevelUI>()->OnLevelWarmup();
}

TEST_F(Hud, TheTutorialHintShowsUpToItsLevel) {
    for (auto [level, shown] : {std::pair{1, true}, {3, true}, {4, false}}) {
        Profile::Instance()->SetLevelNumber(level);
        Node* n = MakeNode("Hint");
        n->AddComponent<TutorialUI>();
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
    l->onLevelStart.AddListener([counter] { counter->Start(); });
    l->onLeveComplete.AddListener([counter] { counter->Complete(); });
    auto* bus = EventManager::Instance();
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
    for (Row r : {Row{true, true, "Win"}, Row{true, false, "Win"}, Row{false, true, "Dry"}, Row{false, false, "GaveUp"}}) {
        Node* panel = MakeNode("Result");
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
        EXPECT_EQ(ui->earnText->text, "+42$");
        for (const char* name : {"Win", "Dry", "GaveUp"})
            EXPECT_EQ(panel->Find(name)->ActiveSelf(), std::string(name) == r.shown) << name;
        Destroy(panel);
        Frame();
    }
}

}  // namespace
}  // namespace orrin::test
