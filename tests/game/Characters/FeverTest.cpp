/*
 * Feeds steps to the class-wide fever meter, advances time frame by frame, and checks how the
 * value, the panel, the bar and the glow respond. Steps go in through Fever::ChangeAmount and come
 * back out through Fever::Value and two listeners that count fever starts and ends. Derived
 * fixtures alter the setup through a hook that runs before the meter's node becomes active. The
 * last of them adds a charger and a player, so that steps can also come from extinguished fires
 * and a fever can be seen changing the stream's power.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CharacterScene.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "UI/Canvas.h"
#include "UI/Fever/Fever.h"
#include "UI/Fever/FeverCharger.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"

namespace orrin::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// A fill step takes this many frames of kDt; the idle drain starts the frame after.
constexpr int kStepFrames = 30;

// A meter on a HUD canvas: bar 10 units high when empty, 110 when full. The
// class-wide meter is emptied and its subscribers dropped before each test,
// then the test counts the fever callbacks.
class FeverTest : public CharacterTest {
protected:
    // The meter's node stays inactive until its panel, images and heights are assigned, so it
    // first becomes active with all its settings in place.
    void SetUp() override {
        Node* hud = MakeNode("HUD");
        hud->AddComponent<RectTransform>();
        hud->AddComponent<Canvas>();
        root = MakeNode("Fever", hud);
        root->SetActive(false);
        root->AddComponent<RectTransform>();
        panel = MakeNode("Panel", root);
        panel->AddComponent<RectTransform>();
        fill = MakeImage("Fill");
        glow = MakeImage("Glow");
        meter = root->AddComponent<Fever>();
        meter->panel = panel;
        meter->fill = fill;
        meter->glow = glow;
        meter->minHeight = 10;
        meter->maxHeight = 110;
        ConfigureMeter();
        root->SetActive(true);
        // This pair must come before the listeners are added: TurnOff drops subscribers, so
        // counters added earlier would stay at zero for the whole test.
        meter->TurnOff();
        meter->TurnOn();
        Fever::OnStartFever.AddListener([this] { ++starts; });
        Fever::OnEndFever.AddListener([this] { ++ends; });
    }
    void TearDown() override {
        // The callbacks hold this fixture; the class-wide lists outlive it.
        Fever::OnStartFever.RemoveAllListeners();
        Fever::OnEndFever.RemoveAllListeners();
    }
    // Called while root is still inactive and after the default fields are set, so an override can
    // replace those fields or add more components to root.
    virtual void ConfigureMeter() {}

    // Parents the image to panel, so panel has to exist before the call.
    Image* MakeImage(const std::string& name) {
        Node* n = MakeNode(name, panel);
        n->AddComponent<RectTransform>()->SetSizeDelta({40, 10});
        return n->AddComponent<Image>();
    }

    // Frames until the next fever has started (at most `seconds`).
    void UntilFever(float seconds = 1.0f) {
        // Waits for a change in the count rather than for a fixed number, so it also works for a
        // second fever in one test. Running out of time is silent, which is why callers check
        // starts or the fever's effects afterwards.
        const int before = starts;
        for (int i = 0; i < static_cast<int>(seconds / kDt) && starts == before; ++i) Frame(kDt);
    }

    Node* root = nullptr;
    Node* panel = nullptr;
    Image* fill = nullptr;
    Image* glow = nullptr;
    Fever* meter = nullptr;
    int starts = 0, ends = 0;
};

TEST_F(FeverTest, AStepFillsOverHalfASecondThenTheMeterDrains) {
    EXPECT_EQ(Fever::Instance, meter);
    Fever::ChangeAmount(0.5f);
    // Halfway through the step an OutQuad ease stands at 0.5 x 0.75 = 0.375, between the two
    // bounds below, while a straight line would be at 0.25.
    Frames(15);
    // Eased: ahead of a straight line, short of the goal.
    EXPECT_GT(Fever::Value(), 0.25f);
    EXPECT_LT(Fever::Value(), 0.5f);
    Frames(kStepFrames - 15);
    EXPECT_NEAR(Fever::Value(), 0.5f, 1e-5f);
    Frame();
    // Half full is 10 + 0.5 x (110 - 10) = 60. One frame of idle drain lowers the bar by less than
    // 0.1, within the tolerance.
    EXPECT_NEAR(fill->GetRectTransform()->Height(), 60.0f, 0.2f);
    RunFor(1.0f);
    // The idle drain takes 0.05 per second, so 0.5 becomes 0.45.
    EXPECT_NEAR(Fever::Value(), 0.45f, 0.003f);
    EXPECT_EQ(starts, 0);
}

// One step taken from an empty meter: amount is its size, fever tells whether it is enough to
// start a fever, and name becomes the test's suffix.
struct EdgeCase {
    const char* name;
    float amount;
    bool fever;
};

class FeverEdgeTest : public FeverTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FeverEdgeTest, AStepThatReachesPointNineFiveSnapsToOneAndStartsTheFever) {
    Fever::ChangeAmount(GetParam().amount);
    if (GetParam().fever) {
        UntilFever();
        ASSERT_EQ(starts, 1);
        // The exact comparison works because UntilFever stops in the frame the fever starts,
        // before its drain has lowered the value.
        EXPECT_EQ(Fever::Value(), 1.0f);
    } else {
        Frames(kStepFrames);
        EXPECT_EQ(starts, 0);
        EXPECT_NEAR(Fever::Value(), GetParam().amount, 1e-5f);
        RunFor(1.0f);
        EXPECT_NEAR(Fever::Value(), GetParam().amount - 0.05f, 0.003f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FeverEdgeTest,
                         ::testing::Values(EdgeCase{"Short", 0.94f, false}, EdgeCase{"Enough", 0.95f, true}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             // GoogleTest needs these suffixes to be unique and made of letters,
                             // digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(FeverTest, AStepPastTheTopIsCappedAndStartsTheFeverOnItsFirstUpdateAtTheEdge) {
    Fever::ChangeAmount(0.9f);
    // Covers the half-second step and one frame of drain, so the next step starts from just under
    // 0.9.
    RunFor(0.5f + kDt);
    ASSERT_EQ(starts, 0);
    Fever::ChangeAmount(0.5f);
    int frames = 0;
    float highest = 0;
    for (; frames < 30 && starts == 0; ++frames) {
        Frame(kDt);
        // The peak is sampled each frame because 0.9 + 0.5 would reach 1.4 without the cap.
        highest = std::max(highest, Fever::Value());
    }
    ASSERT_EQ(starts, 1);
    EXPECT_EQ(highest, 1.0f);
    // 0.9 + 0.5 x OutQuad(t) passes 0.95 in the second frame of the step.
    EXPECT_LE(frames, 3);
}

TEST_F(FeverTest, TheFeverDrainsLinearlyAndIgnoresSteps) {
    Fever::ChangeAmount(1.0f);
    UntilFever();
    ASSERT_EQ(starts, 1);
    RunFor(2.5f);
    // A full meter empties in ten seconds here, so each 2.5 seconds takes a quarter of it. The
    // steps sent in between must leave that line unchanged.
    EXPECT_NEAR(Fever::Value(), 0.75f, 0.005f);
    Fever::ChangeAmount(0.5f);
    Fever::ChangeAmount(-0.5f);
    RunFor(2.5f);
    EXPECT_NEAR(Fever::Value(), 0.5f, 0.005f);
    EXPECT_EQ(ends, 0);
    // The remaining half needs five seconds; the two extra frames leave room for rounding.
    RunFor(5.0f + 2 * kDt);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Fever::Value(), 0.0f);
}

TEST_F(FeverTest, TheGlowBlinksOnlyDuringTheFever) {
    Fever::ChangeAmount(1.0f);
    UntilFever();
    // Each starts at the opposite extreme, so the first sample replaces both.
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        Frame(kDt);
        low = std::min(low, glow->color.a);
        high = std::max(high, glow->color.a);
    }
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
    RunFor(10.0f);
    ASSERT_EQ(ends, 1);
    Frame();
    EXPECT_EQ(glow->color.a, 0.0f);
}

TEST_F(FeverTest, ANegativeStepLowersTheMeterAndTheDrainStopsAtZero) {
    Fever::ChangeAmount(0.6f);
    RunFor(0.5f + kDt);
    Fever::ChangeAmount(-0.4f);
    RunFor(0.5f + kDt);
    // The two single frames of idle drain take about 0.0017 together, which the tolerance allows
    // for.
    EXPECT_NEAR(Fever::Value(), 0.2f, 0.002f);
    // Draining 0.2 takes four seconds, so the fifth shows that the value stays at exactly zero and
    // does not go negative.
    RunFor(5.0f);
    EXPECT_EQ(Fever::Value(), 0.0f);
}

TEST_F(FeverTest, TurnOffHidesThePanelAndDropsEverySubscriber) {
    meter->TurnOff();
    EXPECT_FALSE(panel->ActiveSelf());
    Fever::ChangeAmount(1.0f);
    // The step passes 0.95 after roughly 0.4 seconds, which leaves about 0.2 seconds of fever
    // drain and a value near 0.98. The counters stay at zero because TurnOff dropped this
    // fixture's listeners too.
    RunFor(0.6f);
    EXPECT_GT(Fever::Value(), 0.9f) << "the fever runs all the same";
    EXPECT_EQ(starts, 0);
    RunFor(10.0f);
    EXPECT_EQ(ends, 0);

    meter->TurnOn();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(Fever::Value(), 0.0f);
}

class ShortFeverTest : public FeverTest {
protected:
    void ConfigureMeter() override { meter->feverTime = 4; }
};

TEST_F(ShortFeverTest, TheMeterCreatedLastSetsTheFeverTimeAndInstanceGoesWithIt) {
    Fever::ChangeAmount(1.0f);
    UntilFever();
    // With a fever time of 4, the checks at 3.9 and 4.1 seconds bracket the end.
    RunFor(3.9f);
    EXPECT_EQ(ends, 0);
    RunFor(0.2f);
    EXPECT_EQ(ends, 1);

    World::Get().Destroy(root);
    Frame();
    EXPECT_EQ(Fever::Instance, nullptr);
}

// What feeds the meter and what a fever does in this game.
class FeverChargerTest : public FeverTest {
protected:
    void ConfigureMeter() override {
        charger = root->AddComponent<FeverCharger>();
        Node* p = MakeNode("Player");
        p->SetActive(false);  // its level set-up is not wanted here
        player = p->AddComponent<Player>();
        player->waterPower = 6;
        charger->player = player;
    }
    // Raises the class-wide event directly, so no fire has to burn down; the step reaches the
    // meter by way of the charger.
    void PutOutAFire() {
        FakeTarget* t = AddTarget("Fire", Vec3(0.0f), false);
        kestrel::Fire::OnFireStop().Invoke(*t);
    }

    FeverCharger* charger = nullptr;
    Player* player = nullptr;
};

TEST_F(FeverChargerTest, FiresPutOutDuringPlayFillTheMeter) {
    MakeLevel(false);
    FakeGameplay(GameState::WarmUp);
    PutOutAFire();
    // Longer than a whole step, so a charge wrongly accepted in warm-up would have shown.
    RunFor(0.6f);
    EXPECT_EQ(Fever::Value(), 0.0f);

    FakeGameplay(GameState::Play);
    PutOutAFire();
    Frames(kStepFrames);
    EXPECT_NEAR(Fever::Value(), charger->amountPerFire, 1e-5f);
    PutOutAFire();
    RunFor(0.5f + kDt);
    // The third fire: three amounts, less a frame of drain, have to reach 0.95.
    PutOutAFire();
    UntilFever();
    EXPECT_EQ(starts, 1);
}

TEST_F(FeverChargerTest, AFeverRaisesTheStreamPowerUntilItOrTheLevelEnds) {
    FakeGameplay(GameState::WarmUp);
    Frame();
    FakeGameplay(GameState::Play);
    Frame();
    EXPECT_TRUE(panel->ActiveSelf());
    Fever::ChangeAmount(1.0f);
    UntilFever();
    EXPECT_TRUE(charger->Boosting());
    EXPECT_FLOAT_EQ(player->waterPower, 9.0f);
    RunFor(10.1f);
    EXPECT_FALSE(charger->Boosting());
    EXPECT_FLOAT_EQ(player->waterPower, 6.0f);

    // A level that ends in the middle of a fever gives the power back and
    // hides the meter.
    Fever::ChangeAmount(1.0f);
    UntilFever();
    ASSERT_TRUE(charger->Boosting());
    // Nearly all of the second fever is still to run, so the power returning one frame later is
    // due to the level's end and not to the fever running out.
    FakeGameplay(GameState::End);
    Frame();
    EXPECT_FALSE(charger->Boosting());
    EXPECT_FLOAT_EQ(player->waterPower, 6.0f);
    EXPECT_FALSE(panel->ActiveSelf());
}

}  // namespace
}  // namespace orrin::test
