/*
 * Checks the fog arithmetic of RenderSettings by calling it directly, without drawing a scene. A
 * table of cases drives one parameterised test of FogFactor, where 1 is a clear view and 0 is all
 * fog. A separate test covers ApplyFog, which turns a surface colour and a distance into the
 * blended colour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Render/RenderSettings.h"

namespace orrin::test {
namespace {

// Fields that a mode does not use are left at 0 in the table: density for Linear, start and end
// for the exponential modes.
struct FogCase {
    const char* name;
    FogMode mode;
    float start, end, density;
    float distance;
    float visible;  // expected FogFactor
};

class Fog : public ::testing::TestWithParam<FogCase> {};

TEST_P(Fog, FactorFollowsItsMode) {
    const FogCase& c = GetParam();
    RenderSettings s;
    s.fog = true;
    s.fogMode = c.mode;
    s.fogStartDistance = c.start;
    s.fogEndDistance = c.end;
    s.fogDensity = c.density;
    EXPECT_NEAR(s.FogFactor(c.distance), c.visible, 1e-5f);
    // With fog off the same settings must give exactly 1, so this comparison has no tolerance.
    s.fog = false;
    EXPECT_EQ(s.FogFactor(c.distance), 1.0f);
}

// Linear at 20 between 10 and 30 gives (30 - 20) / (30 - 10) = 0.5. Exponential is exp(-density *
// distance), so 0.004 * 200 gives exp(-0.8); the squared mode squares that product first, so 0.1 *
// 5 gives exp(-0.25). Each name becomes part of a test's name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(
    Modes, Fog,
    ::testing::Values(FogCase{"LinearBeforeStart", FogMode::Linear, 10, 30, 0, 5, 1.0f},
                      FogCase{"LinearAtStart", FogMode::Linear, 10, 30, 0, 10, 1.0f},
                      FogCase{"LinearHalfway", FogMode::Linear, 10, 30, 0, 20, 0.5f},
                      FogCase{"LinearAtEnd", FogMode::Linear, 10, 30, 0, 30, 0.0f},
                      FogCase{"LinearBeyondEnd", FogMode::Linear, 10, 30, 0, 80, 0.0f},
                      // An end at the start would divide by zero: the fog is a wall there.
                      FogCase{"LinearWallBefore", FogMode::Linear, 20, 20, 0, 19.9f, 1.0f},
                      FogCase{"LinearWallAt", FogMode::Linear, 20, 20, 0, 20, 0.0f},
                      FogCase{"LinearEndBeforeStart", FogMode::Linear, 20, 10, 0, 15, 1.0f},
                      FogCase{"ExponentialAtCamera", FogMode::Exponential, 0, 0, 0.1f, 0, 1.0f},
                      FogCase{"ExponentialOneOverDensity", FogMode::Exponential, 0, 0, 0.1f, 10, std::exp(-1.0f)},
                      FogCase{"ExponentialFar", FogMode::Exponential, 0, 0, 0.004f, 200, std::exp(-0.8f)},
                      FogCase{"SquaredNear", FogMode::ExponentialSquared, 0, 0, 0.1f, 5, std::exp(-0.25f)},
                      FogCase{"SquaredOneOverDensity", FogMode::ExponentialSquared, 0, 0, 0.1f, 10, std::exp(-1.0f)},
                      FogCase{"SquaredFar", FogMode::ExponentialSquared, 0, 0, 0.1f, 20, std::exp(-4.0f)},
                      FogCase{"NegativeDistanceIsTheCamera", FogMode::Exponential, 0, 0, 0.1f, -5, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FogColour, BlendsTheSurfaceTowardsTheFogAndKeepsItsAlpha) {
    RenderSettings s;
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 0;
    s.fogEndDistance = 10;
    s.fogColor = Color{0, 0, 1, 1};
    Color c = s.ApplyFog(Color{1, 0, 0, 0.25f}, 5);
    EXPECT_NEAR(c.r, 0.5f, 1e-6f);
    EXPECT_NEAR(c.b, 0.5f, 1e-6f);
    // The fog's own alpha is 1, so blending alpha like the other channels would give 0.625 here.
    EXPECT_EQ(c.a, 0.25f);
    // 50 lies beyond the end at 10, so nothing of the surface's red may remain.
    EXPECT_EQ(s.ApplyFog(Color{1, 0, 0, 1}, 50), (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace orrin::test
