/*
 * Runs particle systems headless in fixed steps and checks how many particles live, where they
 * start, how they move and look, and how their fields are read from JSON. MakeSystem() configures
 * a system while its node is inactive, then activates it, and the tests step frames and read
 * ParticleCount() or GetRenderData(). Tests that follow a single particle call Stop() first and
 * then Emit(1), so that the rate adds no others. The scene data test reads fields through the type
 * registry and steps no frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/TypeRegistry.h"
#include "Particles/ParticleServer.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticlesTypes.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Fifty steps make a second, so a rate of 500 gives 10 particles a step.
constexpr float kDt = 0.02f;

class ParticlesTest : public HeadlessTest {
protected:
    // A system set up before it starts, as a scene file builds it.
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& setup, Node* node = nullptr) {
        if (!node) node = MakeNode("Fire");
        // Kept inactive while the component is added and set up; otherwise it could start with its
        // default settings.
        node->SetActive(false);
        auto* ps = node->AddComponent<ParticleSystem>();
        // With no start speed and a life of 100 s, far beyond the few seconds a test runs, the
        // count equals the number emitted. The setup runs after these lines and may override both.
        ps->startSpeed = Vec2(0, 0);
        ps->startLifetime = Vec2(100, 100);
        setup(*ps);
        node->SetActive(true);
        return ps;
    }
};

// ---- emission ----

struct RateCase {
    float rate;
    float multiplier;
    float seconds;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it has
// to stay in the namespace of RateCase.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.rate << "/s x " << c.multiplier << " for " << c.seconds << " s";
}

class EmissionRates : public ParticlesTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(EmissionRates, EmitRateTimesMultiplierParticlesASecond) {
    const RateCase& c = GetParam();
    auto* ps = MakeSystem([&](ParticleSystem& p) {
        p.emission.rateOverTime = c.rate;
        p.emission.rateOverTimeMultiplier = c.multiplier;
    });
    // Rounded rather than truncated, as a quotient a hair under 100 would lose a whole frame.
    Frames(static_cast<int>(std::lround(c.seconds / kDt)), kDt);
    // One particle of slack covers a fraction not yet emitted when the run ends.
    EXPECT_NEAR(ps->ParticleCount(), c.expected, 1);
}

// The rate of 7 gives 0.14 of a particle a frame; if that fraction were dropped each time, the
// count would stay 0.
INSTANTIATE_TEST_SUITE_P(Rates, EmissionRates,
                         ::testing::Values(RateCase{100, 1, 2, 200},   //
                                           RateCase{100, 0.5f, 2, 100},  // a fire at half strength
                                           RateCase{30, 1, 1, 30},     //
                                           RateCase{7, 1, 1, 7},       // fractions carry over between frames
                                           RateCase{100, 0, 2, 0}));   // a fire that is out

TEST_F(ParticlesTest, TurningTheMultiplierDownSlowsARunningSystem) {
    auto* ps = MakeSystem([](ParticleSystem& p) { p.emission.rateOverTime = 50; });
    RunFor(1, kDt);
    const int full = ps->ParticleCount();
    ps->emission.rateOverTimeMultiplier = 0.2f;
    RunFor(1, kDt);
    // None has died yet, so the difference is what the second second emitted: 50 x 0.2 = 10.
    EXPECT_NEAR(ps->ParticleCount() - full, 10, 1);
}

TEST_F(ParticlesTest, LiveParticlesNeverExceedTheCap) {
    auto* ps = MakeSystem([](ParticleSystem& p) {
        // At 20 particles a frame the cap of 200 is reached after about 10 frames, and the other
        // 90 push against it.
        p.emission.rateOverTime = 1000;
        p.maxParticles = 200;
    });
    int most = 0;
    for (int i = 0; i < 100; ++i) {
        Frame(kDt);
        most = std::max(most, ps->ParticleCount());
    }
    // The peak shows the cap was never passed, the final count that the system stays full.
    EXPECT_EQ(most, 200);
    EXPECT_EQ(ps->ParticleCount(), 200);
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifeAndAStoppedSystemRunsOut) {
    auto* ps = MakeSystem([](ParticleSystem& p) {
        p.emission.rateOverTime = 50;
        p.startLifetime = Vec2(0.5f, 0.5f);
    });
    RunFor(2, kDt);
    EXPECT_NEAR(ps->ParticleCount(), 25, 2);  // rate x lifetime
    // Stopping ends emission only: the living particles keep the system playing until the last one
    // dies.
    ps->Stop();
    EXPECT_TRUE(ps->IsPlaying());
    // One step more than the 0.5 s lifetime, so that particles emitted just before the stop are
    // gone too.
    RunFor(0.52f, kDt);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticlesTest, AOneShotSystemEmitsForItsDurationOnly) {
    auto* ps = MakeSystem([](ParticleSystem& p) {
        p.emission.rateOverTime = 100;
        p.looping = false;
        p.duration = 0.5f;
    });
    RunFor(2, kDt);
    // 100 x 0.5 s = 50, although the run lasts four times the duration.
    EXPECT_NEAR(ps->ParticleCount(), 50, 1);
    EXPECT_FALSE(ps->IsEmitting());
}

TEST_F(ParticlesTest, DeactivatingTheNodeClearsAndReactivatingReplays) {
    auto* ps = MakeSystem([](ParticleSystem& p) { p.emission.rateOverTime = 100; });
    RunFor(0.5f, kDt);
    ps->GetNode()->SetActive(false);
    // Read without a frame in between, so the clearing has to happen on deactivation itself.
    EXPECT_EQ(ps->ParticleCount(), 0);
    RunFor(0.5f, kDt);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->GetNode()->SetActive(true);
    RunFor(0.5f, kDt);
    // 50 is the last half second alone; particles surviving from before would make it about 100.
    EXPECT_NEAR(ps->ParticleCount(), 50, 1);
}

// ---- shapes ----

struct ShapeCase {
    const char* name;
    ParticleShape shape;
    float radius;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class EmitterShapes : public ParticlesTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(EmitterShapes, StartParticlesInsideTheRadiusGoingTheShapesWay) {
    const ShapeCase& c = GetParam();
    Node* node = MakeNode("Emitter");
    // Away from the origin, so a shape that ignored the node's position would fail the bounds
    // below.
    node->SetPosition(Vec3(3, 4, 5));
    auto* ps = MakeSystem(
        [&](ParticleSystem& p) {
            p.shape.shapeType = c.shape;
            p.shape.radius = c.radius;
            p.shape.angle = 30;
            p.startSpeed = Vec2(1, 1);
            p.emission.rateOverTime = 500;
            p.simulationSpace = ParticleSpace::World;
        },
        node);
    Frame(kDt);  // emitted at the end of the step: still where they started
    auto data = ps->GetRenderData();
    ASSERT_EQ(data.count, 10);
    RunFor(1, kDt);
    data = ps->GetRenderData();
    // About 510 have been emitted by now and none has died; the lower bound only makes sure there
    // are plenty to check.
    ASSERT_GT(data.count, 400);
    float farthest = 0;
    for (int i = 0; i < data.count; ++i) {
        // at speed 1, each has moved up to a unit along its start direction
        const Vec3 fromCenter = data.positions[i] - node->Position();
        switch (c.shape) {
            case ParticleShape::Sphere:
                EXPECT_LE(glm::length(fromCenter), c.radius + 1 + 0.05f);
                break;
            case ParticleShape::Hemisphere:
                // Both the start and the direction stay in the upper half, so the slack is for
                // rounding alone.
                EXPECT_GE(fromCenter.y, -1e-4f);
                EXPECT_LE(glm::length(fromCenter), c.radius + 1 + 0.05f);
                break;
            case ParticleShape::Circle:
                // A circle lies flat and sends its particles out within its own plane.
                EXPECT_NEAR(fromCenter.y, 0, 1e-4f);
                EXPECT_LE(glm::length(fromCenter), c.radius + 1 + 0.05f);
                break;
            case ParticleShape::Cone:
                // rising, and leaning out from the base disc by no more than the cone's angle
                EXPECT_GE(fromCenter.y, 0);
                // The allowed disc widens with height: at 1 above the base it is 1.5 + 0.577,
                // about 2.08.
                EXPECT_LE(glm::length(Vec2(fromCenter.x, fromCenter.z)),
                          c.radius + fromCenter.y * std::tan(glm::radians(30.0f)) + 1e-3f);
                break;
        }
        // Emission from a bare point would reach at most 1 sideways in this time, less than the
        // check after the loop asks: 1.6 for the sphere and hemisphere, 2.4 for the circle, 1.5
        // for the cone.
        farthest = std::max(farthest, glm::length(Vec2(fromCenter.x, fromCenter.z)));
    }
    // the radius is used, not ignored
    EXPECT_GT(farthest, c.shape == ParticleShape::Cone ? c.radius : c.radius * 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EmitterShapes,
                         ::testing::Values(ShapeCase{"Sphere", ParticleShape::Sphere, 2},
                                           ShapeCase{"Hemisphere", ParticleShape::Hemisphere, 2},
                                           ShapeCase{"Cone", ParticleShape::Cone, 1.5f},
                                           ShapeCase{"Circle", ParticleShape::Circle, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticlesTest, ARadiusOfZeroEmitsFromTheNodeItself) {
    Node* node = MakeNode("Emitter");
    node->SetPosition(Vec3(1, 2, 3));
    auto* ps = MakeSystem(
        [](ParticleSystem& p) {
            p.shape.shapeType = ParticleShape::Sphere;
            // With the start speed also zero, each particle must still be exactly at the node when
            // it is read.
            p.shape.radius = 0;
            p.emission.rateOverTime = 200;
        },
        node);
    RunFor(0.2f, kDt);
    auto data = ps->GetRenderData();
    ASSERT_GT(data.count, 0);
    for (int i = 0; i < data.count; ++i) EXPECT_LT(glm::distance(data.positions[i], Vec3(1, 2, 3)), 1e-4f);
}

// ---- motion and looks ----

TEST_F(ParticlesTest, GravityPullsParticlesDown) {
    auto* ps = MakeSystem([](ParticleSystem& p) {
        p.gravityModifier = 1;
        p.shape.enabled = false;
    });
    ps->Stop();
    ps->Emit(1);
    RunFor(1, kDt);
    const float y = ps->GetRenderData().positions[0].y;
    // Half of g times one second squared is 4.905; stepping at 0.02 s can differ from that by
    // about 0.1, which the tolerance allows.
    EXPECT_NEAR(y, -0.5f * 9.81f, 0.15f);
}

TEST_F(ParticlesTest, LocalParticlesFollowTheNodeWorldParticlesStayBehind) {
    for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
        Node* node = MakeNode("Emitter");
        auto* ps = MakeSystem(
            [&](ParticleSystem& p) {
                p.simulationSpace = space;
                p.shape.enabled = false;
            },
            node);
        ps->Stop();
        ps->Emit(1);
        // Moved after the emission, so the particle started at the old place in both spaces.
        node->SetPosition(Vec3(10, 0, 0));
        Frame(kDt);
        const Vec3 at = ps->GetRenderData().positions[0];
        // Render positions are in world space: a local particle is read at the node's new x of 10,
        // a world one still at 0.
        EXPECT_NEAR(at.x, space == ParticleSpace::Local ? 10.0f : 0.0f, 1e-4f);
    }
}

TEST_F(ParticlesTest, SizeAndColourFollowTheParticlesLife) {
    auto* ps = MakeSystem([](ParticleSystem& p) {
        p.startLifetime = Vec2(1, 1);
        p.startSize = Vec2(2, 2);
        p.startColor = Color{1, 0.5f, 1, 1};
        p.sizeOverLifetime = Curve::Linear(0, 1, 1, 0);
        p.colorOverLifetime = ColorGradient({{0, Color{1, 1, 0, 1}}, {1, Color{1, 0, 0, 0}}});
    });
    ps->Stop();
    ps->Emit(1);
    RunFor(0.5f, kDt);
    const auto data = ps->GetRenderData();
    ASSERT_EQ(data.count, 1);
    // Half way through a life of 1 s the curve gives 0.5, so the start size of 2 becomes 1.
    EXPECT_NEAR(data.sizes[0], 1, 0.03f);
    // start colour x the gradient half way (yellow to transparent red)
    EXPECT_NEAR(data.colors[0].r, 1, 1e-3f);
    // Start green 0.5 x gradient green 0.5 = 0.25, which shows the two are multiplied and neither
    // replaces the other.
    EXPECT_NEAR(data.colors[0].g, 0.25f, 0.02f);
    EXPECT_NEAR(data.colors[0].b, 0, 1e-3f);
    EXPECT_NEAR(data.colors[0].a, 0.5f, 0.02f);
}

// ---- scene data ----

TEST_F(ParticlesTest, SceneFieldsReadTheModulesAndRefuseUnknownKeys) {
    RegisterParticlesTypes(TypeRegistry::Global());
    const TypeInfo* info = TypeRegistry::Global().Find("ParticleSystem");
    ASSERT_NE(info, nullptr);
    Node* node = MakeNode("Fire");
    // Left inactive throughout: the fields are read into a component that has not started, as in a
    // scene load.
    node->SetActive(false);
    auto* ps = node->AddComponent<ParticleSystem>();
    FieldReadContext ctx;
    EXPECT_TRUE(info->FindField("emission")->read(ps, Json::parse(R"({"rateOverTime": 40})"), ctx));
    EXPECT_TRUE(info->FindField("shape")->read(ps, Json::parse(R"({"shapeType": "Sphere", "radius": 0.8})"), ctx));
    // Gradient stops accept a colour as a hex string or as an array of channels, and both forms
    // are read here.
    EXPECT_TRUE(info->FindField("colorOverLifetime")->read(ps, Json::parse(R"([[0, "#FFCC00"], [1, [1, 0, 0, 0]]])"), ctx));
    EXPECT_EQ(ps->emission.rateOverTime, 40);
    EXPECT_EQ(ps->emission.rateOverTimeMultiplier, 1);  // untouched keys keep their defaults
    EXPECT_EQ(ps->shape.shapeType, ParticleShape::Sphere);
    EXPECT_FLOAT_EQ(ps->shape.radius, 0.8f);
    // Green is CC, which is 204 of 255 and so 0.8.
    EXPECT_FLOAT_EQ(ps->colorOverLifetime.Evaluate(0).g, 0.8f);
    EXPECT_FALSE(info->FindField("shape")->read(ps, Json::parse(R"({"radious": 2})"), ctx));
    // The error has to quote the misspelt key, so that whoever wrote the scene data can find it.
    EXPECT_NE(ctx.error.find("radious"), std::string::npos) << ctx.error;
}

}  // namespace
}  // namespace orrin::test
