// The stream as players see it: the nozzle's drop curve in the gameplay
// scene makes it sag without losing the fires it is aimed at, and where it
// lands a wet patch spreads, lasts a moment and fades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/Puddles.h"
#include "Gameplay/WaterThrower/StreamLook.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "WaterTestScene.h"

namespace orrin::test {
namespace {

using kestrel::Puddles;
using kestrel::StreamLook;

// The player's nozzle's drop curve as the gameplay scene sets it.
Curve SceneDropCurve() {
    Curve curve;
    const auto path = Resources::Find("scenes/Gameplay", {".json"});
    if (!path) {
        ADD_FAILURE() << "no gameplay scene";
        return curve;
    }
    const auto text = Resources::ReadText(*path);
    const Json scene = Json::parse(text.value_or("{}"), nullptr, false);
    for (const Json& node : scene.value("nodes", Json::array())) {
        if (node.value("name", "") != "Player") continue;
        for (const Json& child : node.value("children", Json::array()))
            for (const Json& comp : child.value("components", Json::array()))
                if (comp.value("type", "") == "WaterThrower") {
                    FieldReadContext ctx;
                    const Json fields = comp.value("fields", Json::object());
                    if (!fields.contains("dropCurve") ||
                        !FieldTraits<Curve>::Read(fields["dropCurve"], curve, ctx))
                        ADD_FAILURE() << "the player's nozzle has no readable dropCurve " << ctx.error;
                    return curve;
                }
    }
    ADD_FAILURE() << "no WaterThrower under the gameplay scene's Player";
    return curve;
}

// A nozzle a metre up, as the firefighter holds it, aimed at a fire's foot
// on the ground `range` ahead, with the scene's drop curve.
class SceneStream : public WaterTest, public ::testing::WithParamInterface<float> {
protected:
    void ConfigureThrower() override {
        thrower->dropCurve = SceneDropCurve();
        nozzle->SetPosition({0, 1, 0});
    }
};

TEST_P(SceneStream, SagsBelowTheAimByTheCurveAndStillPutsTheFireOut) {
    const float range = GetParam();
    ASSERT_GE(thrower->dropCurve.Length(), 2);
    auto tmpl = Resources::Load<NodeTemplate>("Fire/Fire");
    ASSERT_TRUE(tmpl);
    Node* fireNode = Instantiate(*tmpl, nullptr);
    fireNode->SetPosition({0, 0, range});
    auto* fire = fireNode->GetComponent<kestrel::Fire>();
    ASSERT_TRUE(fire);
    fire->startVolume = 1;
    fire->deadTime = 1000;  // burns on while the stream settles on it
    fire->ChangeVolume(1);

    const Vec3 tipStart = nozzle->Position();
    nozzle->SetForward(Math::Normalize(fireNode->Position() - tipStart));
    thrower->SetEnable(true);
    Feed(fireNode, 200);
    ASSERT_NEAR(thrower->distance, thrower->hitDistance, 1e-3f);
    const Vec3 tip = this->tip->Position();
    const Vec3 forward = nozzle->Forward();
    const Vec3 up = nozzle->Up();
    const int n = thrower->particleCount;
    ASSERT_EQ(static_cast<int>(thrower->points.size()), n);
    float deepest = 0;
    for (int j = 1; j < n; ++j) {
        const Vec3 onAim = tip + forward * (0.5f * j);
        const float share =
            static_cast<float>(j) / n * thrower->distance / std::max(15.0f, thrower->hitDistance);
        const float drop = thrower->dropCurve.Evaluate(share);
        EXPECT_LT(drop, 0.0f) << "point " << j << " does not sag";
        ExpectVecNear(thrower->points[j], onAim + up * drop, 2e-3f, "point " + std::to_string(j));
        EXPECT_LT(thrower->points[j].y, onAim.y) << "point " << j;
        deepest = std::min(deepest, drop);
    }
    // Sagging more the farther along: the end is the lowest.
    EXPECT_FLOAT_EQ(deepest, thrower->dropCurve.Evaluate(static_cast<float>(n - 1) / n * thrower->distance /
                                                         std::max(15.0f, thrower->hitDistance)));
    // Visibly on a far stream, and never so much that the fire is missed.
    if (range >= 12) {
        EXPECT_LT(deepest, -0.3f);
    }
    EXPECT_LT(fire->volume, 1.0f) << "the sagging stream missed the fire at " << range;
}

INSTANTIATE_TEST_SUITE_P(Ranges, SceneStream, ::testing::Values(4.0f, 9.0f, 14.0f, 24.0f, 34.0f),
                         [](const auto& info) { return "Range" + std::to_string(int(info.param)); });

// ---- wet patches ------------------------------------------------------------

TEST(Puddles, SpreadWhileFedThenLastAndFadeOut) {
    Puddles p;
    const float dt = 0.05f;
    const Vec3 at(2, 0, 3);
    float last = 0;
    for (float t = dt; t < p.spreadTime - 1e-4f; t += dt) {
        p.Feed(at, dt);
        p.Step(dt);
        ASSERT_EQ(p.LiveCount(), 1);
        EXPECT_GT(p.Radius(0), last) << "still spreading at " << t;
        EXPECT_LT(p.Radius(0), p.maxRadius) << t;
        EXPECT_FLOAT_EQ(p.Alpha(0), 1.0f);
        last = p.Radius(0);
    }
    for (int i = 0; i < 20; ++i) {
        p.Feed(at, dt);
        p.Step(dt);
    }
    EXPECT_FLOAT_EQ(p.Radius(0), p.maxRadius);
    ExpectVecNear(p.At(0).at, at, 1e-5f);

    // The stream stops: full until the fade starts, then fainter each frame, then gone.
    float dry = 0, previousAlpha = 1;
    bool fading = false;
    while (p.LiveCount() > 0 && dry < 10) {
        p.Step(dt);
        dry += dt;
        if (p.LiveCount() == 0) break;
        EXPECT_FLOAT_EQ(p.Radius(0), p.maxRadius) << "a drying patch keeps its size";
        if (dry < p.life - p.fadeTime - 1e-4f) {
            EXPECT_FLOAT_EQ(p.Alpha(0), 1.0f) << dry;
        } else if (dry > p.life - p.fadeTime + 1e-4f) {
            fading = true;
            EXPECT_LT(p.Alpha(0), previousAlpha) << dry;
        }
        previousAlpha = p.Alpha(0);
    }
    EXPECT_TRUE(fading);
    EXPECT_NEAR(dry, p.life, dt + 1e-4f) << "lasted the wrong time";
    EXPECT_EQ(p.Radius(0), 0.0f);
    EXPECT_EQ(p.Alpha(0), 0.0f);
}

TEST(Puddles, AWanderingLandingDragsItsPatchAJumpStartsANewOne) {
    Puddles p;
    const float dt = 0.05f;
    for (int i = 0; i < 10; ++i) {
        p.Feed(Vec3(0.05f * i, 0, 0), dt);  // sweeps half a metre
        p.Step(dt);
    }
    ASSERT_EQ(p.LiveCount(), 1);
    EXPECT_GT(p.At(0).at.x, 0.2f) << "the patch did not follow";
    EXPECT_LE(p.At(0).at.x, 0.45f);
    // Over to another fire: the first patch dries while the new one spreads.
    for (int i = 0; i < 10; ++i) {
        p.Feed(Vec3(8, 0, 0), dt);
        p.Step(dt);
    }
    ASSERT_EQ(p.LiveCount(), 2);
    int fresh = -1, old = -1;
    for (int s = 0; s < Puddles::kSlots; ++s) {
        if (!p.At(s).live) continue;
        (p.At(s).at.x > 4 ? fresh : old) = s;
    }
    ASSERT_GE(fresh, 0);
    ASSERT_GE(old, 0);
    EXPECT_GT(p.At(old).dry, 0.0f);
    EXPECT_EQ(p.At(fresh).dry, 0.0f);
}

TEST(Puddles, AHandfulOfPatchesAtMostTheLongestDriedGoesFirst) {
    Puddles p;
    const float dt = 0.1f;
    for (int k = 0; k < Puddles::kSlots + 2; ++k) {
        p.Feed(Vec3(10.0f * k, 0, 0), dt);
        p.Step(dt);
        p.Step(dt);  // a frame between landings: everyone else dries on
    }
    EXPECT_EQ(p.LiveCount(), Puddles::kSlots);
    bool newest = false, oldest = false;
    for (int s = 0; s < Puddles::kSlots; ++s) {
        newest = newest || p.At(s).at.x == 10.0f * (Puddles::kSlots + 1);
        oldest = oldest || p.At(s).at.x == 0.0f;
    }
    EXPECT_TRUE(newest);
    EXPECT_FALSE(oldest) << "the first patch should have made room";
}

// Where the stream meets the ground.
TEST(StreamLanding, FirstCrossingElseUnderTheEndUnlessHighUp) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        bool lands;
        Vec3 at;
    };
    const std::vector<Case> cases = {
        {"crosses between two points",
         {{0, 1, 0}, {0, 0.5f, 1}, {0, -0.5f, 2}, {0, -1.5f, 3}},
         true,
         {0, 0, 1.5f}},
        {"ends on a fire just above", {{0, 1, 0}, {0, 0.8f, 1}, {0, 0.6f, 2}}, true, {0, 0, 2}},
        {"ends high in the air", {{0, 3, 0}, {0, 3, 1}, {0, 2.5f, 2}}, false, {}},
        {"one point is no stream", {{0, 1, 0}}, false, {}},
    };
    for (const Case& c : cases) {
        Vec3 at(9, 9, 9);
        EXPECT_EQ(StreamLook::FindLanding(c.points, 0.0f, 1.5f, at), c.lands) << c.name;
        if (c.lands) ExpectVecNear(at, c.at, 1e-5f, c.name);
    }
}

}  // namespace
}  // namespace orrin::test
