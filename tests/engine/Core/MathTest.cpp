/*
 * Fixes the exact results expected of the maths helpers, the random ranges and the filling of
 * numbered placeholders in text. The maths checks work on plain values, so they need no fixture
 * and no order. Random draws share one generator state, so that test sets the seed itself before
 * it draws. The placeholder checks read the log as well as the returned text, since a malformed
 * placeholder must show in both.
 */
#include <gtest/gtest.h>

#include "Core/Math.h"
#include "Core/Random.h"

namespace orrin {
namespace {

TEST(MathRules, RoundingTiesGoToEven) {
    // 2.5 tells the rule apart from rounding halves away from zero, which would give 3; 2.6 is no
    // tie and goes to the nearest.
    const std::pair<float, float> rows[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {2.6f, 3}};
    for (auto [in, out] : rows) EXPECT_EQ(Math::RoundToEven(in), out) << in;
}

TEST(MathRules, NormalisingATinyVectorGivesZero) {
    // The cut-off lies from 1e-5 up to below 2e-5: the first vector collapses to zero, the second
    // still comes out with length 1.
    EXPECT_EQ(Math::Normalize(Vec3(1e-5f, 0, 0)), Vec3(0));
    EXPECT_NEAR(glm::length(Math::Normalize(Vec3(2e-5f, 0, 0))), 1.0f, 1e-5f);
}

TEST(MathRules, LookRotationAndEulerAgree) {
    Quat q = Math::LookRotation(Vec3(1, 0, 0));
    EXPECT_NEAR(Math::EulerAngles(q).y, 90.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(Math::Euler({0, 90, 0}) * Vec3(0, 0, 1), Vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
    // A full step would reach 12; the move stops at the target.
    EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Math::Clamp01(1.5f), 1);
}

TEST(MathRules, CurvePassesThroughItsKeysAndNoiseStaysInRange) {
    Curve c;
    c.AddKey({0, 0});
    c.AddKey({1, 2});
    c.AddKey({2, 0});
    EXPECT_FLOAT_EQ(c.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(5), 0);
    for (int i = 0; i < 200; ++i) {
        float n = Math::PerlinNoise(i * 0.37f, i * 0.11f);
        EXPECT_GE(n, -0.05f);
        EXPECT_LE(n, 1.05f);
    }
}

TEST(RandomRanges, IntegersExcludeTheTopFloatsIncludeIt) {
    Random::InitState(7);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        // 2 is the highest integer Range(0, 3) may give; without seeing it, a range that stops
        // short would pass too.
        sawTop = sawTop || v == 2;
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    EXPECT_TRUE(sawTop);
    Random::InitState(7);
    int a = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), a);
}

}  // namespace
}  // namespace orrin

#include "Core/Log.h"
#include "Core/TextFormat.h"

namespace orrin {
namespace {

TEST(CompositeFormat, FillsPlaceholdersAndLogsMalformedOnes) {
    EXPECT_EQ(FormatComposite("${0}", 120), "$120");
    EXPECT_EQ(FormatComposite("LVL <b>{0}</b>", 12), "LVL <b>12</b>");
    EXPECT_EQ(FormatComposite("{1}/{0} {{x}}", {"a", "b"}), "b/a {x}");
    LogCapture log;
    EXPECT_EQ(FormatComposite("LEVEL {1}", 3), "LEVEL {1}");
    EXPECT_EQ(FormatComposite("LEVEL {0", 3), "LEVEL {0");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// 2^64 and 2^64 + 1 wrap to 0 and 1 in a size_t: they must be reported, not
// filled with the first arguments.
TEST(CompositeFormat, AnIndexTooLongForAnyArgumentIsMalformed) {
    LogCapture log;
    EXPECT_EQ(FormatComposite("LEVEL {18446744073709551616}", 3), "LEVEL {18446744073709551616}");
    // One bad placeholder leaves the whole text unfilled, the valid {0} included.
    EXPECT_EQ(FormatComposite("{18446744073709551617}/{0}", {"a", "b"}), "{18446744073709551617}/{0}");
    // Leading zeros do not count as too long: the value is 1, which picks "b".
    EXPECT_EQ(FormatComposite("{0000000000000000000000001}", {"a", "b"}), "b");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace orrin
