#include <algorithm>
#include <filesystem>

#include "LevelFlowFixture.h"
#include "Manager/EventManager.h"
#include "Manager/GameManager.h"
#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"
#include "engine/Storage/StoreTestFiles.h"

namespace orrin::test {
namespace {

enum class Outcome { Win, OutOfWater, GiveUp };

struct OutcomeCase {
    const char* name;
    Outcome outcome;
    float water;
    int32_t coins;      // paid
    int32_t levelAfter; // from level 3
    const char* sound;
};

const OutcomeCase kOutcomes[] = {
    {"Win", Outcome::Win, 4.27f, 42, 4, "Sounds/win"},
    {"OutOfWater", Outcome::OutOfWater, 17.99f, 179, 3, "Sounds/lose"},
    {"GiveUp", Outcome::GiveUp, 0.0f, 0, 3, "Sounds/lose"},
};

class LevelOutcome : public LevelFlowTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LevelOutcome, PaysTheWaterAdvancesOnAWinAndReloads) {
    const OutcomeCase& c = GetParam();
    Launch(3);
    ASSERT_NE(G(), nullptr);
    Profile::Instance()->SetCoins(100);
    G()->Play();
    Player::ThrowWaterAmount = c.water;
    Ref<Gameplay> first = G();
    switch (c.outcome) {
    case Outcome::Win:
        for (FakeFire* f : Fires()) f->out = true;
        G()->OnFireStop(*Fires()[0]);
        break;
    case Outcome::OutOfWater:
        Player::OutOfWater = true;
        G()->End();
        break;
    case Outcome::GiveUp: G()->End(); break;
    }
    EXPECT_EQ(first->State, GameState::End);
    EXPECT_EQ(first->IsWin, c.outcome == Outcome::Win);
    EXPECT_EQ(Player::Earned, c.coins);
    EXPECT_EQ(Profile::Instance()->Coins(), 100 + c.coins);
    EXPECT_EQ(Profile::Instance()->LevelNumber(), c.levelAfter);
    const auto sounds = SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), c.sound), sounds.end());
    Frames(4);
    EXPECT_FALSE(first);  // the reload replaced the controller
    ASSERT_NE(G(), nullptr);
    EXPECT_EQ(G()->State, GameState::WarmUp);
    EXPECT_EQ(G()->level->GetNode()->GetName(), "L" + std::to_string(c.levelAfter - 1) + "(Clone)");
    // The level's running totals start again with the new player.
    EXPECT_EQ(Player::ThrowWaterAmount, 0.0f);
    EXPECT_EQ(Player::OutOfWater, c.outcome == Outcome::OutOfWater);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// The store's copy is what a damaged file is restored from: it must hold the
// level's payout and advance, taken in the frame the level ends.
TEST_F(LevelFlowTest, ALevelsEndLeavesACopyOfTheStoreWithItsProgress) {
    Launch(3);
    Profile::Instance()->SetCoins(100);
    Frame();
    const std::string copy = dataDir + "/prefs.db.bak";
    EXPECT_FALSE(std::filesystem::exists(copy)) << "no copy before a level has ended";
    G()->Play();
    Player::ThrowWaterAmount = 4.27f;
    for (FakeFire* f : Fires()) f->out = true;
    G()->OnFireStop(*Fires()[0]);
    Frame();
    const std::string saved = QueryFile(copy, "SELECT value FROM prefs WHERE key = 'user.dat'");
    EXPECT_NE(saved.find(R"("coins":142,)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("level":4,)"), std::string::npos) << saved;
    EXPECT_EQ(QueryFile(copy, "PRAGMA integrity_check"), "ok");
}

TEST_F(LevelFlowTest, LevelEndListenersSeeTheBalanceBeforeThePayout) {
    struct Watcher : Behaviour {
        int32_t coins = -1, earned = -1;
        void OnEnd(GameEvent, Component*, const std::any&) {
            coins = Profile::Instance()->Coins();
            earned = Player::Earned;
        }
    };
    Launch();
    Profile::Instance()->SetCoins(7);
    auto* w = MakeNode("W")->AddComponent<Watcher>();
    EventManager::Instance()->AddListener(GameEvent::OnLevelEnd, OnEvent(w, &Watcher::OnEnd));
    Player::Earned = 5;  // left from the last level
    Player::ThrowWaterAmount = 2.0f;
    G()->End();
    EXPECT_EQ(w->coins, 7);
    EXPECT_EQ(w->earned, 5);
    EXPECT_EQ(Profile::Instance()->Coins(), 27);
}

// A profile at the top of the int32 range (a long career, or an edited save):
// the payout stops at the largest balance and a win keeps the largest level,
// where they used to wrap to about minus two billion.
TEST_F(LevelFlowTest, PayoutAndLevelStopAtTheLargestNumbers) {
    Launch(INT32_MAX);
    ASSERT_NE(G(), nullptr);
    Profile::Instance()->SetCoins(INT32_MAX - 10);
    G()->Play();
    Player::ThrowWaterAmount = 4.27f;
    for (FakeFire* f : Fires()) f->out = true;
    G()->OnFireStop(*Fires()[0]);
    EXPECT_EQ(Player::Earned, 42);
    EXPECT_EQ(Profile::Instance()->Coins(), INT32_MAX);
    EXPECT_EQ(Profile::Instance()->LevelNumber(), INT32_MAX);
    Frames(4);
    ASSERT_NE(G(), nullptr);
    EXPECT_EQ(G()->State, GameState::WarmUp);
    // What was stored reads back the same.
    UserData stored;
    ASSERT_TRUE(JsonRecord::Read(Prefs::GetString(Profile::SAVE_NAME), stored));
    EXPECT_EQ(stored.coins, INT32_MAX);
    EXPECT_EQ(stored.level, INT32_MAX);
    // The result screen's "next level" holds there too.
    G()->NextLevel();
    EXPECT_EQ(Profile::Instance()->LevelNumber(), INT32_MAX);
}

TEST_F(LevelFlowTest, LevelNumbersWrapOverTheTemplateList) {
    const std::pair<int32_t, const char*> rows[] = {{1, "L0(Clone)"}, {10, "L9(Clone)"}, {11, "L0(Clone)"},
                                                    {25, "L4(Clone)"}, {0, "L0(Clone)"}};
    bool first = true;
    for (auto [number, name] : rows) {
        Profile::Instance()->SetLevelNumber(number);
        if (first) engine->Scenes().Load("Gameplay");
        else G()->Replay();
        first = false;
        Frames(4);
        ASSERT_NE(G(), nullptr);
        ASSERT_TRUE(G()->level);
        EXPECT_EQ(G()->level->GetNode()->GetName(), name) << "level " << number;
        EXPECT_EQ(G()->targets.size(), 2u);
    }
}

TEST_F(LevelFlowTest, TheMainSceneIsOpenedOnlyOnTheFirstAttempt) {
    Launch();
    Frames(3);
    EXPECT_EQ(Count("Main"), 1);
    EXPECT_TRUE(GameManager::Initialized());
    for (int i = 0; i < 3; ++i) {
        G()->End();
        Frames(5);
    }
    EXPECT_EQ(Count("Gameplay"), 4);
    EXPECT_EQ(Count("Main"), 1);
}

TEST_F(LevelFlowTest, GiveUpAppearsFiveSecondsIntoPlayAndNotAfterAnEarlyWin) {
    Launch();
    G()->Play();
    Node* button = world().ActiveScene()->FindRoot("GiveUp");
    ASSERT_NE(button, nullptr);
    RunFor(4.9f);
    EXPECT_FALSE(button->ActiveSelf());
    RunFor(0.2f);
    EXPECT_TRUE(button->ActiveSelf());

    G()->End();
    Frames(5);
    G()->Play();
    RunFor(2.0f);
    for (FakeFire* f : Fires()) f->out = true;
    G()->OnFireStop(*Fires()[0]);
    RunFor(4.0f);  // the pending reveal of the finished attempt runs into nothing
    ASSERT_NE(G(), nullptr);
    Node* fresh = world().ActiveScene()->FindRoot("GiveUp");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->ActiveSelf());
    for (const LogEntry& e : log.Entries())  // nothing failed but the missing privacy panel
        if (e.level == LogLevel::Error) {
            EXPECT_EQ(e.text, "PrivacyPanel 未找到！");
        }
}

TEST_F(LevelFlowTest, EndIsFinalAndAWinNeedsEveryFireOut) {
    Launch();
    G()->Play();
    Fires()[0]->out = true;
    G()->OnFireStop(*Fires()[0]);
    EXPECT_EQ(G()->State, GameState::Play);
    G()->End();
    const int32_t coins = Profile::Instance()->Coins();
    G()->Play();
    G()->End();
    EXPECT_EQ(G()->State, GameState::End);
    EXPECT_EQ(Profile::Instance()->Coins(), coins);  // no second payout
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

struct BrokenLevels {
    const char* name;
    const char* levels;  // the controller's level list
    const char* line;    // the error it logs
};

const BrokenLevels kBroken[] = {
    {"EmptyList", "[]", "Gameplay: the level list is empty; nothing to play"},
    {"MissingTemplate", R"(["Levels/Nowhere"])", "Gameplay: level template 0 could not be loaded"},
};

class BrokenLevelList : public LevelFlowTest, public ::testing::WithParamInterface<BrokenLevels> {};

TEST_P(BrokenLevelList, IsReportedAndTheAttemptStillEndsAndPays) {
    Json scene = Json::parse(R"({"nodes": [
        {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {"player": "Player"}}]},
        {"name": "Player", "components": [{"type": "Player"}]}]})");
    scene["nodes"][0]["components"][0]["fields"]["levels"] = Json::parse(GetParam().levels);
    engine->Scenes().Register("Gameplay", scene);
    Launch(4);
    ASSERT_NE(G(), nullptr);
    EXPECT_TRUE(log.Contains(GetParam().line));
    EXPECT_EQ(G()->State, GameState::WarmUp);
    EXPECT_TRUE(G()->targets.empty());
    G()->Play();
    Player::ThrowWaterAmount = 1.0f;
    G()->End();  // a give-up: paid, level kept, the profile intact
    EXPECT_EQ(Profile::Instance()->Coins(), 10);
    EXPECT_EQ(Profile::Instance()->LevelNumber(), 4);
    Frames(4);
    EXPECT_NE(G(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenLevelList, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// Level numbers past the list go round the templates from `repeatFrom` on,
// so a long career replays the later chapters, not the first steps.
TEST(TemplateIndex, MapsLevelNumbersOntoTheListAndRepeatsItsLaterPart) {
    struct Row {
        int32_t number, count, repeatFrom, index;
    };
    const Row rows[] = {
        {1, 60, 11, 0},    {60, 60, 11, 59},
        {61, 60, 11, 10},  {110, 60, 11, 59},
        {111, 60, 11, 10}, {0, 60, 11, 0},
        {-5, 60, 11, 0},   {11, 10, 1, 0},
        {25, 10, 1, 4},    {7, 5, 99, 4},
        {7, 5, -3, 1},     {INT32_MAX, 60, 11, 10 + static_cast<int32_t>((int64_t{INT32_MAX} - 61) % 50)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Gameplay::TemplateIndex(r.number, r.count, r.repeatFrom), r.index)
            << r.number << " of " << r.count << " from " << r.repeatFrom;
}

// The firefighter starts a step in front of the level's hydrant, facing the
// way it faces, wherever the level stands it.
TEST_F(LevelFlowTest, TheFirefighterStartsInFrontOfTheLevelsHydrant) {
    const Json root = Json::parse(R"J({"name": "Edge", "components": [{"type": "Level"}], "children": [
        {"name": "Hydrant", "position": [12, 0, -20], "rotation": [0, 90, 0],
         "children": [{"name": "Outlet", "position": [0.34, 0.5, 0], "components": [{"type": "Hydrant"}]}]},
        {"name": "Fire (1)", "components": [{"type": "FakeFire"}]}]})J");
    Resources::Add("Test/Edge", std::make_shared<NodeTemplate>("Test/Edge", root));
    Json scene = Json::parse(R"({"nodes": [
        {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {"player": "Player", "levels": ["Test/Edge"]}}]},
        {"name": "Player", "position": [0, 0, 1.5], "components": [{"type": "Player"}]}]})");
    engine->Scenes().Register("Gameplay", scene);
    Launch(1);
    ASSERT_NE(G(), nullptr);
    const Node* body = G()->player->GetNode();
    EXPECT_NEAR(body->Position().x, 13.5f, 1e-3f);  // 1.5 along the hydrant's forward, +x
    EXPECT_NEAR(body->Position().z, -20.0f, 1e-3f);
    EXPECT_NEAR(body->Forward().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace orrin::test
