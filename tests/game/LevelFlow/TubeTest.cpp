// The tank gauge: its height from the tank's size, its fill as the store of
// water, the drain of one frame of spraying and the blink below a tenth.
#include <gtest/gtest.h>

#include <string>

#include "Core/Node.h"
#include "Gameplay/Scripts/Tube.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

// Sprays every frame while `on`, as the player does while the stream is out.
class Sprayer : public Behaviour {
public:
    Tube* tube = nullptr;
    bool on = false;
    void OnUpdate() override {
        if (on) tube->ReleaseWater();
    }
};

// A 60 x 100 gauge whose fill image stretches over the whole tube, on a
// blue-grey background that blinks to a half-transparent red.
class TubeTest : public GameTest {
public:
    TubeTest() {
        Node* gauge = MakeNode("TankGauge");
        rt = gauge->AddComponent<RectTransform>();
        rt->SetSizeDelta({60, 100});
        bg = gauge->AddComponent<Image>();
        bg->color = kStart;
        Node* fillNode = MakeNode("Fill", gauge);
        auto* frt = fillNode->AddComponent<RectTransform>();
        frt->SetAnchors({0, 0}, {1, 1});
        frt->SetSizeDelta({0, 0});
        fill = fillNode->AddComponent<Image>();
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Vertical;
        tube = gauge->AddComponent<Tube>();
        tube->fill = fill;
        tube->bg = bg;
        tube->alertColor = kAlert;
        sprayer = MakeNode("Player")->AddComponent<Sprayer>();
        sprayer->tube = tube;
    }
    // How far the background is from its own colour towards the alert's (0 to 1), by its red.
    float Blink() const { return (bg->color.r - kStart.r) / (kAlert.r - kStart.r); }

    static constexpr Color kStart{0.2f, 0.3f, 0.4f, 1};
    static constexpr Color kAlert{1, 0, 0, 0.5f};
    RectTransform* rt = nullptr;
    Image* bg = nullptr;
    Image* fill = nullptr;
    Tube* tube = nullptr;
    Sprayer* sprayer = nullptr;
};

TEST_F(TubeTest, ATankOfTwentyIsSixHundredHighAndHoldsTwentySeconds) {
    tube->SetSize(20);
    EXPECT_FLOAT_EQ(rt->GetRect().height, 600.0f);
    EXPECT_FLOAT_EQ(rt->GetRect().width, 60.0f) << "the width is kept";
    EXPECT_FLOAT_EQ(tube->maxAmount, 20.0f);
    tube->unitPerSecond = 10;
    tube->SetSize(35);
    EXPECT_FLOAT_EQ(rt->GetRect().height, 350.0f);
    EXPECT_FLOAT_EQ(tube->maxAmount, 35.0f);
}

struct AmountCase {
    const char* name;
    float amount;
    float fill;
};

class TubeAmount : public TubeTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(TubeAmount, IsTheShareOfAFullTank) {
    tube->SetSize(20);
    tube->SetAmount(GetParam().amount);
    EXPECT_FLOAT_EQ(tube->Amount(), GetParam().fill);
    EXPECT_FLOAT_EQ(fill->FillAmount(), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Table, TubeAmount,
                         ::testing::Values(AmountCase{"Empty", 0, 0}, AmountCase{"Level0Tank", 18, 0.9f},
                                           AmountCase{"Quarter", 5, 0.25f}, AmountCase{"AboveFullIsFull", 27, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TubeTest, EachFrameOfSprayingDrainsTheFrameTimeOverTheTanksSeconds) {
    tube->SetSize(20);
    tube->SetAmount(10);
    sprayer->on = true;
    Frame(0.1f);
    EXPECT_NEAR(tube->Amount(), 0.5f - 0.1f / 20, 1e-6f);
    RunFor(1.9f, 0.1f);  // two seconds in all: a tenth of the tank
    EXPECT_NEAR(tube->Amount(), 0.4f, 1e-4f);
}

TEST_F(TubeTest, AnEmptyTubeIsNotDrainedFurther) {
    tube->SetSize(20);
    tube->SetAmount(0.05f);  // 0.0025, half of what a 0.1 s frame drains
    sprayer->on = true;
    Frame(0.1f);
    EXPECT_EQ(tube->Amount(), 0.0f) << "never below empty";
    Frames(3, 0.1f);
    EXPECT_EQ(tube->Amount(), 0.0f);
}

TEST_F(TubeTest, BelowATenthTheBackgroundBlinksFromTheNextSprayOnAndForever) {
    tube->SetSize(20);
    tube->SetAmount(1.98f);  // 0.099: low, but nobody has sprayed yet
    RunFor(1.0f);
    EXPECT_EQ(bg->color, kStart) << "setting the amount starts no alert";

    const float dt = 1.0f / 120;
    sprayer->on = true;
    Frame(dt);
    RunFor(0.45f - dt, dt);  // the first half of a blink
    EXPECT_NEAR(Blink(), 1.0f, 0.05f);
    EXPECT_NEAR(bg->color.g, kAlert.g, 0.05f);
    EXPECT_NEAR(bg->color.b, kAlert.b, 0.05f);
    EXPECT_NEAR(bg->color.a, kAlert.a, 0.05f) << "every channel blinks";
    RunFor(0.45f, dt);  // and back, although the spraying goes on
    EXPECT_NEAR(Blink(), 0.0f, 0.05f);
    EXPECT_NEAR(bg->color.a, kStart.a, 0.05f);

    // Refilled (an upgrade bought) and no longer spraying: it keeps blinking.
    sprayer->on = false;
    tube->SetAmount(20);
    RunFor(0.45f, dt);
    EXPECT_NEAR(Blink(), 1.0f, 0.05f);
}

TEST_F(TubeTest, AboveATenthSprayingStartsNoAlert) {
    tube->SetSize(20);
    tube->SetAmount(3);  // 0.15
    sprayer->on = true;
    RunFor(0.5f, 0.02f);  // drains 0.025
    ASSERT_GT(tube->Amount(), 0.1f);
    EXPECT_EQ(bg->color, kStart);
}

}  // namespace
}  // namespace orrin::test
