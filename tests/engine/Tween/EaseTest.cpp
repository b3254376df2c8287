#include <gtest/gtest.h>

#include "Tween/Ease.h"

namespace orrin {
namespace {

constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,     Ease::InOutSine,    Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,    Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,    Ease::InOutQuint,   Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,     Ease::InOutCirc,    Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,  Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_FLOAT_EQ(EaseValue(e, 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(e, 1), 1);
        // Past the ends the curve holds, so an overshooting frame cannot fling a value.
        EXPECT_FLOAT_EQ(EaseValue(e, -0.5f), 0);
        EXPECT_FLOAT_EQ(EaseValue(e, 1.5f), 1);
    }
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheClassicCurves) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseValues,
                         ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f},        //
                                           EaseCase{Ease::InQuad, 0.5f, 0.25f},       //
                                           EaseCase{Ease::OutQuad, 0.5f, 0.75f},      //
                                           EaseCase{Ease::InOutQuad, 0.25f, 0.125f},  //
                                           EaseCase{Ease::InOutQuad, 0.75f, 0.875f},  //
                                           EaseCase{Ease::InSine, 0.5f, 0.292893f},   //
                                           EaseCase{Ease::OutSine, 0.5f, 0.707107f},  //
                                           // back curves overshoot: below 0 early, above 1 late
                                           EaseCase{Ease::OutBack, 0.5f, 1.0876975f},  //
                                           EaseCase{Ease::InOutBack, 0.25f, -0.0996818f},
                                           EaseCase{Ease::InOutBack, 0.75f, 1.0996818f}));

}  // namespace
}  // namespace orrin
