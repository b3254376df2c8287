/*
 * A level's payout is added to the profile at once, while the counter on screen catches up only as
 * the flying coins land, so these tests compare three numbers: the profile's coins, the amount
 * still held in the air and the number shown. The split into shares is checked by itself first.
 * The other tests run a flight and a counter frame by frame through a normal landing, a second
 * payout, a flight destroyed midway and an allocation count.
 */
#include <gtest/gtest.h>

#include "Core/Application.h"
#include "Core/Time.h"
#include "LevelFlowFixture.h"
#include "engine/Render/AllocationCounter.h"
#include "UI/GlobalCoin/CoinFlight.h"
#include "UI/GlobalCoin/GlobalCoin.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

struct ShareRow {
    int32_t amount;
    int coins;
};

class CoinShares : public ::testing::TestWithParam<ShareRow> {};

// Shares may differ by one at most and must add up exactly: 53 over 8 coins has to be five shares
// of 7 and three of 6.
TEST_P(CoinShares, AddUpToThePayoutWithNoCoinEmpty) {
    const ShareRow& r = GetParam();
    int64_t sum = 0;
    int32_t least = INT32_MAX, most = 0;
    for (int i = 0; i < r.coins; ++i) {
        const int32_t s = CoinFlight::Share(r.amount, i, r.coins);
        sum += s;
        least = std::min(least, s);
        most = std::max(most, s);
    }
    EXPECT_EQ(sum, r.amount);
    EXPECT_LE(most - least, 1) << "even shares";
    if (r.amount >= r.coins) {
        EXPECT_GE(least, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Payouts, CoinShares,
                         ::testing::Values(ShareRow{1, 1}, ShareRow{7, 7}, ShareRow{8, 8}, ShareRow{53, 8},
                                           ShareRow{42, 8}, ShareRow{1000003, 8}));

// The fake level flow, with the payout's flight and a coin counter kept
// across the reload, as the result card keeps them in the game.
class CoinFlightTest : public LevelFlowTest {
public:
    // The coin has to hang under its parent before the creation hooks run. Both roots are marked
    // persistent because ending a level reloads the scene, which would otherwise take them along.
    void SetUp() override {
        Launch();
        world().BeginConstruction();
        Node* coins = MakeNode("Coins");
        coins->AddComponent<RectTransform>();
        Node* coin = MakeNode("Coin", coins);
        coin->AddComponent<RectTransform>();
        coin->AddComponent<Image>();
        flight = coins->AddComponent<CoinFlight>();
        Node* counter = MakeNode("Counter");
        counter->AddComponent<RectTransform>();
        text = counter->AddComponent<Text>();
        counter->AddComponent<GlobalCoin>()->coinText = text;
        world().EndConstruction();
        world().RunCreationHooks(coins);
        world().RunCreationHooks(counter);
        engine->Scenes().MarkPersistent(coins);
        engine->Scenes().MarkPersistent(counter);
        Frame();
    }
    int32_t Coins() { return Profile::Instance()->Coins(); }
    // The label must already hold a sign and digits, since substr and stoi throw on an empty text.
    int32_t Shown() { return std::stoi(text->text.substr(1)); }  // "$123"

    CoinFlight* flight = nullptr;
    Text* text = nullptr;
};

TEST_F(CoinFlightTest, ThePayoutLandsOnTheCounterOnceCoinByCoin) {
    const int32_t before = Coins();
    // The 42 expected below fits ten coins per unit with the fraction dropped: 42.7 is not rounded
    // up to 43.
    Player::ThrowWaterAmount = 4.27f;
    G()->End();
    EXPECT_EQ(Coins(), before + 42) << "the profile is paid at once";
    EXPECT_EQ(CoinFlight::Held(), 42);
    EXPECT_EQ(Shown(), before) << "the counter waits for the coins";
    ASSERT_TRUE(flight->Flying());

    int32_t last = Shown();
    int steps = 0;
    for (int f = 0; f < 120 && flight->Flying(); ++f) {
        Frame();
        const int32_t now = Shown();
        EXPECT_GE(now, last) << "never counts down";
        EXPECT_LE(now, before + 42) << "never more than was paid";
        if (now != last) ++steps;
        last = now;
    }
    EXPECT_FALSE(flight->Flying()) << "lands within two seconds";
    EXPECT_GE(steps, 4) << "ticks as the coins land, not all at once";
    EXPECT_EQ(flight->Landed(), 42);
    EXPECT_EQ(CoinFlight::Held(), 0);
    EXPECT_EQ(Shown(), before + 42);
    EXPECT_EQ(Coins(), before + 42);

    // The next attempt, given up with no water thrown: nothing flies and
    // nothing more is counted.
    Frames(3);
    ASSERT_NE(G(), nullptr);
    // Left at 4.27, the amount would pay the second attempt another 42.
    EXPECT_EQ(Player::ThrowWaterAmount, 0.0f);
    G()->End();
    EXPECT_FALSE(flight->Flying());
    RunFor(1.5f);
    EXPECT_EQ(flight->Landed(), 0);
    EXPECT_EQ(Shown(), before + 42);
}

TEST_F(CoinFlightTest, ANewPayoutWhileCoinsFlyLandsTheOldOnesFirst) {
    const int32_t before = Shown();
    // Coins paid into the profile, as the level end does.
    Profile::Instance()->AddCoins(30);
    // Launch only shows the payout and adds nothing to the profile, so the coins are paid in just
    // before it, with no frame in between.
    flight->Launch({100, 100}, 30);
    Frames(10);
    EXPECT_LT(Shown(), before + 30);
    Profile::Instance()->AddCoins(12);
    flight->Launch({100, 100}, 12);
    EXPECT_EQ(CoinFlight::Held(), 12) << "the first flight is all in";
    RunFor(2.0f);
    EXPECT_EQ(CoinFlight::Held(), 0);
    EXPECT_EQ(Shown(), before + 42);
}

TEST_F(CoinFlightTest, CoinsInTheAirWhenTheFlightGoesAreCountedIn) {
    const int32_t before = Shown();
    Profile::Instance()->AddCoins(25);
    flight->Launch({100, 100}, 25);
    Frames(5);
    // Held is read without an instance, so an amount left there by a destroyed flight would keep
    // the counter short.
    Destroy(flight->GetNode());
    Frames(2);
    EXPECT_EQ(CoinFlight::Held(), 0);
    EXPECT_EQ(Shown(), before + 25);
}

TEST_F(CoinFlightTest, AWarmFlightAndItsCounterAllocateNothing) {
    Application::SetHeadless(false);
    Profile::Instance()->AddCoins(80);
    flight->Launch({100, 100}, 80);
    Frame();  // finds the counter, shows the first coins
    long allocations = 0;
    int frames = 0;
    GlobalCoin* counter = text->GetNode()->GetComponent<GlobalCoin>();
    for (; frames < 120 && flight->Flying(); ++frames) {
        // The updates are called directly rather than through a frame, so the time step is set by
        // hand.
        Time::unscaledDeltaTime = 1.0f / 60.0f;
        StartCountingAllocations();
        flight->OnUpdate();
        counter->OnUpdate();
        allocations += StopCountingAllocations();
    }
    Application::SetHeadless(true);
    EXPECT_FALSE(flight->Flying());
    // A flight that ended at once would pass the zero allocation check without testing anything.
    EXPECT_GT(frames, 20);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace orrin::test
