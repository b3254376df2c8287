/*
 * Holds the easing curves to their names, their ends and known points in between. The first two
 * tests walk kEaseNames, so a new entry there is tested for its name and end points with no change
 * here. The points in between are listed by hand.
 */
#include <gtest/gtest.h>

#include "Tween/Ease.h"

namespace orrin {
namespace {

TEST(Ease, NamesFindTheirCurve) {
    for (const EaseName& n : kEaseNames) {
        Ease found = Ease::Linear;
        ASSERT_TRUE(EaseFromName(n.name, found)) << n.name;
        EXPECT_EQ(found, n.ease) << n.name;
    }
    // A lookup that fails must leave the output alone, so a caller can preset its own default.
    Ease untouched = Ease::OutQuad;
    EXPECT_FALSE(EaseFromName("OutQuadd", untouched));
    EXPECT_EQ(untouched, Ease::OutQuad);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const EaseName& n : kEaseNames) {
        SCOPED_TRACE(n.name);
        const Ease e = n.ease;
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

// GoogleTest finds this by argument-dependent lookup and prints, for instance, OutQuad(0.5) in
// place of raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    for (const EaseName& n : kEaseNames)
        if (n.ease == c.ease) *os << n.name << "(" << c.t << ")";
}

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheClassicCurves) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
}

// InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75 it mirrors that as 1 - 0.125 = 0.875.
// InOutBack mirrors in the same way: -0.0996818 and 1.0996818 add up to 1.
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
