/*
 * Drives the water thrower on the nozzle scene and checks its length, shape, hits, splash and
 * sound. Throw is the feeding half: it moves the length towards the target and blows the targets
 * at the stream's end at once. The frame that follows is the other half: it builds the points,
 * shows or hides the stream and splash, blends the volume and pulls back a stream that was not
 * fed. The order of Throw and Frame therefore decides what a test sees, and many expected values
 * are counted in steps of 0.76.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Audio/AudioSource.h"
#include "Core/Math.h"
#include "Core/Time.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "WaterTestScene.h"

namespace orrin::test {
namespace {

using kestrel::Fire;

// ---- growth and pull-back -------------------------------------------------

struct GrowCase {
    const char* name;
    float fixedDt;
    float startDistance;
    float targetDistance;
    int calls;
    float expected;
};
class StreamGrowth : public WaterTest, public ::testing::WithParamInterface<GrowCase> {};

// Throw is called without frames in between, so no pull-back mixes into the result and the change
// is due to the calls alone.
TEST_P(StreamGrowth, EachThrowMovesTheLengthByGrowSpeedTimesTheFixedStep) {
    const GrowCase& c = GetParam();
    const float savedDt = Time::fixedDeltaTime;
    Time::fixedDeltaTime = c.fixedDt;
    thrower->distance = c.startDistance;
    Node* aim = Aim({0, 0, c.targetDistance});
    for (int i = 0; i < c.calls; ++i) thrower->Throw(aim, 6);
    // The fixed step is shared by the whole program, so it goes back before anything is checked.
    Time::fixedDeltaTime = savedDt;
    EXPECT_NEAR(thrower->distance, c.expected, 1e-4f);
    // The hit distance is measured from the nozzle itself at the origin, not from the tip a
    // quarter unit ahead.
    EXPECT_FLOAT_EQ(thrower->hitDistance, c.targetDistance);
}

// One step is 38 * 0.02 = 0.76, so five calls give 1 + 3.8 = 4.8. For the target at 2.2 the second
// call would reach 2.52 and is cut off there. With a fixed step of 0.01 two calls are needed for
// the same 1.76.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamGrowth,
    ::testing::Values(GrowCase{"OneCall", 0.02f, 1, 20, 1, 1.76f}, GrowCase{"FiveCalls", 0.02f, 1, 20, 5, 4.8f},
                      GrowCase{"StopsAtTheTarget", 0.02f, 1, 2.2f, 3, 2.2f},
                      GrowCase{"ShrinksTowardsANearerTarget", 0.02f, 10, 5, 1, 9.24f},
                      GrowCase{"FollowsTheFixedStepNotTheFrame", 0.01f, 1, 20, 2, 1.76f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaterTest, UnfedStreamPullsBackOneStepPerFrameAndHides) {
    thrower->SetEnable(true);
    Node* aim = Aim({0, 0, 10});
    // Growing from 1 to 10 takes 12 steps of 0.76, so 20 frames are enough to reach the target.
    Feed(aim, 20);
    ASSERT_FLOAT_EQ(thrower->distance, 10);
    EXPECT_TRUE(thrower->Throwring());

    // The first unfed frame still builds the full stream, then shrinks.
    Frame(kStep);
    // Twenty points at a spacing of 0.5 are the full length of 10, which shows that the points are
    // built before the length shrinks.
    EXPECT_EQ(thrower->particleCount, 20);
    EXPECT_NEAR(thrower->distance, 10 - kGrowth, 1e-4f);
    float expected = 10 - kGrowth;
    int frames = 0;
    // The frame limit ends the loop if the stream stops shrinking.
    while (thrower->distance > 1 && frames < 100) {
        Frame(kStep);
        expected = std::max(1.0f, expected - kGrowth);
        ASSERT_NEAR(thrower->distance, expected, 1e-3f) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(thrower->distance, 1.0f);
    EXPECT_EQ(frames, 11);  // 9.24 down to 1 at 0.76 a step
    // Distance exactly 1: hidden, and an enabled thrower is not spraying.
    Frame(kStep);
    EXPECT_FALSE(stroke->GetNode()->ActiveSelf());
    EXPECT_FALSE(thrower->Throwring());
}

TEST_F(WaterTest, DisabledThrowerThatIsStillFedStaysShort) {
    Node* aim = Aim({0, 0, 10});
    for (int i = 0; i < 30; ++i) {
        thrower->Throw(aim, 6);
        // Throw itself still adds a step, up to 1.76, even when disabled; the frame takes it back
        // to 1.
        EXPECT_LE(thrower->distance, 1 + kGrowth + 1e-4f);
        Frame(kStep);
        EXPECT_NEAR(thrower->distance, 1, 1e-4f);
        EXPECT_FALSE(thrower->Throwring());
    }
}

TEST_F(WaterTest, ThrowerEnabledOnlyLaterGrowsFromThen) {
    Node* aim = Aim({0, 0, 10});
    Feed(aim, 5);
    thrower->SetEnable(true);
    Feed(aim, 3);
    // The five feeds before SetEnable leave nothing behind: three steps from 1 give 3.28.
    EXPECT_NEAR(thrower->distance, 1 + 3 * kGrowth, 1e-4f);
    EXPECT_TRUE(thrower->Throwring());
}

// ---- stream shape ---------------------------------------------------------

struct RoundCase {
    float length;
    int n;
};
class StreamRounding : public WaterTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(StreamRounding, PointCountIsLengthOverSpacingRoundedHalfToEven) {
    const RoundCase c = GetParam();
    thrower->SetEnable(true);
    // The length gets to 6 in seven steps, and 6 / 0.5 gives the 12 points.
    Feed(Aim({0, 0, 6}), 10);  // a mesh of 12 points is showing
    const int shownPoints = static_cast<int>(stroke->Points.size());
    ASSERT_EQ(shownPoints, 12);

    // The length is set directly and the frame is not fed. This works because the points are built
    // from the length before it is pulled back.
    thrower->distance = c.length;
    Frame(kStep);
    EXPECT_EQ(thrower->particleCount, c.n);
    EXPECT_TRUE(stroke->GetNode()->ActiveSelf());
    // Two points are shown but not rebuilt: the last longer stream stays.
    EXPECT_EQ(static_cast<int>(stroke->Points.size()), c.n > 2 ? c.n : shownPoints);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StreamRounding,
                         ::testing::Values(RoundCase{1.0001f, 2}, RoundCase{1.1f, 2}, RoundCase{1.25f, 2},
                                           RoundCase{1.26f, 3}, RoundCase{1.74f, 3}, RoundCase{1.75f, 4},
                                           RoundCase{2.25f, 4}, RoundCase{2.75f, 6}),
                         [](const auto& info) {
                             std::string name = "Length" + std::to_string(info.param.length);
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the decimal point has to go.
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

struct SagCase {
    float targetDistance;
    float divisor;  // max(dropRange 15, hitDistance)
};
class StreamSag : public WaterTest, public ::testing::WithParamInterface<SagCase> {
protected:
    // Runs while the nozzle is still inactive, so the curve is in place before the thrower starts.
    void ConfigureThrower() override { thrower->dropCurve = Curve::Linear(0, 0, 1, -2); }
};

TEST_P(StreamSag, SettledStreamDropsByTheCurveOverTheLongerOfRangeAndHitDistance) {
    const SagCase c = GetParam();
    thrower->SetEnable(true);
    // Well beyond the 25 steps needed to grow to 20; the rest lets the lagging far points come to
    // rest on the curve.
    Feed(Aim({0, 0, c.targetDistance}), 120);
    ASSERT_FLOAT_EQ(thrower->distance, c.targetDistance);
    const int n = thrower->particleCount;
    ASSERT_EQ(n, static_cast<int>(c.targetDistance / 0.5f));
    ASSERT_EQ(thrower->points.size(), static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        // For a target at 10, point 10 of 20 lies at 0.5 * 10 / 15 = 0.333 of the curve and drops
        // by 0.667. For a target at 20, the halfway point drops by 1, because the divisor has
        // grown to 20.
        const float drop = -2 * (static_cast<float>(j) / n * c.targetDistance / c.divisor);
        ExpectVecNear(thrower->points[j], Vec3(0, drop, 0.25f + 0.5f * j), 1e-3f, "point " + std::to_string(j));
    }
    // The stroke must have received the same end point that the thrower keeps.
    EXPECT_EQ(thrower->points.back(), stroke->Points.back());
}

INSTANTIATE_TEST_SUITE_P(Ranges, StreamSag, ::testing::Values(SagCase{10, 15}, SagCase{20, 20}),
                         [](const auto& info) { return "Target" + std::to_string(int(info.param.targetDistance)); });

TEST_F(WaterTest, FarEndLagsBehindTheNozzlesSwing) {
    thrower->SetEnable(true);
    Node* aim = Aim({0, 0, 10});
    Feed(aim, 60);
    ASSERT_EQ(thrower->particleCount, 20);
    const std::vector<Vec3> before = thrower->points;

    nozzle->SetRotation(Math::Euler(0, 90, 0));  // now along +x
    // The target swings along with the nozzle, so the length stays 10 and the change in the points
    // comes from the turn alone.
    aim->SetPosition({10, 0, 0});
    Feed(aim, 1);

    const Vec3 start = tip->Position();
    for (int j = 0; j < 20; ++j) {
        const Vec3 goal = start + Vec3(1, 0, 0) * 0.5f * static_cast<float>(j);
        // The lag starts 5 units out and grows with distance. Point 19 is 9.5 units out, so g =
        // 0.9 and u = 1 - 0.5 * 0.9 = 0.55; up to point 10, g is 0 and the goal is reached in one
        // frame.
        const float g = Math::Clamp01((0.5f * j - 5) / (10 - 5.0f));
        const float u = Math::Clamp01(1 + (0.5f - 1) * g);
        ExpectVecNear(thrower->points[j], before[j] + (goal - before[j]) * u, 1e-4f, "point " + std::to_string(j));
    }
    // Within minSmoothRange the stream is rigid; the last point covers only 55 % of the way.
    ExpectVecNear(thrower->points[10], start + Vec3(5, 0, 0), 1e-4f);
    EXPECT_NEAR(glm::distance(thrower->points[19], before[19]),
                0.55f * glm::distance(start + Vec3(9.5f, 0, 0), before[19]), 1e-3f);
    // Halfway between the smoothing ranges.
    EXPECT_FLOAT_EQ(thrower->smoothValue, 0.75f);
    EXPECT_FLOAT_EQ(thrower->currentLength, 10);
}

TEST_F(WaterTest, TrackingPointsAreKeptWhenTheStreamShortens) {
    thrower->SetEnable(true);
    thrower->debug = true;
    Node* aim = Aim({0, 0, 10});
    Feed(aim, 20);
    ASSERT_EQ(thrower->particles.size(), 20u);
    Frames(10, kStep);  // the last build used 10 - 9 x 0.76 = 3.16: 6 points
    ASSERT_EQ(thrower->particleCount, 6);
    ASSERT_EQ(thrower->particles.size(), 20u);
    // Points are switched off rather than removed, so the list keeps its 20 nodes and the first
    // six stay active.
    for (int j = 0; j < 20; ++j) EXPECT_EQ(thrower->particles[j]->ActiveSelf(), j < 6) << j;

    // The hidden ones are still moved with the nozzle.
    const Vec3 hidden = thrower->particles[15]->Position();
    nozzle->SetPosition({3, 0, 0});
    Frame(kStep);
    // A loose bound that asks whether the hidden point moved, not how far.
    EXPECT_GT(glm::distance(thrower->particles[15]->Position(), hidden), 0.5f);
}

// ---- hits at the stream's end ---------------------------------------------

class StreamHits : public WaterTest {
protected:
    // Leaves a fed stream of length 10 whose last point is where the tests place their targets. It
    // returns void because the ASSERT macros use a plain return.
    void Grow(Node* aim) {
        thrower->SetEnable(true);
        Feed(aim, 40);
        ASSERT_FLOAT_EQ(thrower->distance, 10);
    }
};

TEST_F(StreamHits, EveryTargetNearTheEndIsBlownOncePerColliderByItsOwnDirection) {
    Node* aim = Aim({0, 0, 10});
    Grow(aim);
    const Vec3 end = thrower->points.back();
    auto* left = Target<RecordingTarget>("Left", end + Vec3(-1.0f, 0, 0));
    auto* right = Target<RecordingTarget>("Right", end + Vec3(0.8f, 0.5f, 0));
    auto* twice = Target<RecordingTarget>("Twice", end + Vec3(0, 0, 1.0f));
    twice->GetNode()->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* far = Target<RecordingTarget>("Far", end + Vec3(4, 0, 0));
    Node* prop = MakeNode("Prop");  // on the mask but no target: skipped
    prop->SetLayer(kFireLayer);
    prop->SetPosition(end);
    prop->AddComponent<SphereCollider>();
    // This frame is not fed, but it still builds the full stream before shrinking, so the end
    // stays where the targets were placed.
    Frame(kStep);

    thrower->Throw(aim, 6.5f);
    // The hits are there without another frame, since Throw itself looks for targets. They are
    // counted per collider, hence two for `twice`.
    EXPECT_EQ(left->hits.size(), 1u);
    EXPECT_EQ(right->hits.size(), 1u);
    EXPECT_EQ(twice->hits.size(), 2u);
    EXPECT_TRUE(far->hits.empty());

    // The strength varies between 0.8 and 1.2 with the noise at the current time. No frame has
    // passed since Throw, so the same value comes out here.
    const float k = 0.8f + 0.4f * Math::Clamp01(Math::PerlinNoise(Time::time, 0));
    for (RecordingTarget* t : {left, right, twice}) {
        // The push runs from the nozzle to the target's own position, so targets around the end
        // are pushed in slightly different directions.
        const Vec3 expected = Math::Normalize(t->Position() - nozzle->Position()) * k;
        for (const auto& hit : t->hits) {
            ExpectVecNear(hit.force, expected, 1e-5f, t->GetNode()->GetName());
            EXPECT_FLOAT_EQ(hit.power, 6.5f);
        }
    }
    EXPECT_TRUE(thrower->detectFire);
}

TEST_F(StreamHits, SplashShowsOnlyWhileABurningTargetIsHit) {
    Node* aim = Aim({0, 0, 10});
    Grow(aim);
    auto* burning = Target<RecordingTarget>("Burning", thrower->points.back());
    Frame(kStep);
    EXPECT_FALSE(hitFX->ActiveSelf()) << "nothing was hit yet";

    Feed(aim, 1);
    EXPECT_TRUE(hitFX->ActiveSelf());
    ExpectVecNear(hitFX->Position(), thrower->points.back(), 1e-5f);
    ExpectVecNear(hitFX->Forward(), nozzle->Forward(), 1e-5f);

    // Going out during its hit does not count as burning.
    burning->emptyAfterHit = true;
    Feed(aim, 1);
    // The target becomes empty inside Blow, so the thrower has to ask EmptyFire after the hit, not
    // before it.
    EXPECT_FALSE(thrower->detectFire);
    EXPECT_FALSE(hitFX->ActiveSelf());

    // Not fed at all: hidden.
    burning->empty = false;
    burning->emptyAfterHit = false;
    // One Throw keeps the splash for a single frame: the first Frame shows it, the second finds no
    // new feed and hides it.
    thrower->Throw(aim, 6);
    Frame(kStep);
    ASSERT_TRUE(hitFX->ActiveSelf());
    Frame(kStep);
    EXPECT_FALSE(hitFX->ActiveSelf());
}

TEST_F(StreamHits, TwoCollidersOfOneFireTakeTwoDecrementsAndBothGoOff) {
    Node* aim = Aim({0, 0, 10});
    Grow(aim);
    Fire* fire = Target<Fire>("Fire", thrower->points.back());
    fire->GetNode()->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Frame(kStep);
    fire->ChangeVolume(1);
    thrower->Throw(aim, 6);
    // Each collider takes 0.02 / 5 * 6 = 0.024 off the volume, so the two together leave 0.952.
    EXPECT_NEAR(fire->volume, 1 - 2 * (kStep / 5 * 6), 1e-5f);

    for (int i = 0; i < 100 && !fire->EmptyFire(); ++i) Feed(aim, 1);
    ASSERT_TRUE(fire->EmptyFire());
    for (Collider* c : fire->GetNode()->GetComponents<Collider>()) EXPECT_FALSE(c->Enabled());
}

// The fire designers place: a default fire at power 6 takes about 0.75 s of
// hitting, and the stream passes the water through as the fire expects.
TEST_F(StreamHits, TemplateFireGoesOutAfterAboutThreeQuartersOfASecondAtPowerSix) {
    auto tmpl = Resources::Load<NodeTemplate>("Fire/Fire");
    ASSERT_TRUE(tmpl);
    Node* node = Instantiate(*tmpl, nullptr);
    ASSERT_TRUE(node);
    // With the tip at 0.25, the 20th point of the stream lies at 0.25 + 19 * 0.5 = 9.75.
    node->SetPosition({0, -0.9f, 9.75f});  // its collider's centre on the stream's end
    Fire* fire = node->GetComponent<Fire>();
    ASSERT_TRUE(fire);
    EXPECT_EQ(node->GetLayer(), kFireLayer);
    EXPECT_TRUE(fire->initialized);
    EXPECT_GE(fire->particleControls.size(), 3u);
    EXPECT_TRUE(fire->main);
    EXPECT_FLOAT_EQ(fire->volume, 1);
    EXPECT_FLOAT_EQ(fire->deadTime, 5);
    int reports = 0;
    // The event is shared by all fires, and the listener refers to local variables. It must be
    // removed before the next ASSERT, which could return early and leave it with dead references.
    const int id = Fire::OnFireStop().AddListener([&](kestrel::ITarget& t) {
        EXPECT_EQ(&t, static_cast<kestrel::ITarget*>(fire));
        ++reports;
    });

    thrower->SetEnable(true);
    const float dt = 1.0f / 60;
    float hitting = 0;
    for (int i = 0; i < 600 && !fire->EmptyFire(); ++i) {
        // Read before the throw, so that the count starts with the first frame in which the volume
        // falls. The frames in which the stream is still growing towards the fire are left out.
        const bool wasHit = fire->volume < 1;
        thrower->Throw(node, 6);
        Frame(dt);
        if (wasHit || fire->volume < 1) hitting += dt;
    }
    Fire::OnFireStop().RemoveListener(id);
    ASSERT_TRUE(fire->EmptyFire());
    EXPECT_GE(hitting, 0.75f);
    // At 60 frames a second 0.75 s is 45 frames, and up to three more are allowed.
    EXPECT_LE(hitting, 0.75f + 3 * dt);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(node->GetComponent<Collider>()->Enabled());
}

// ---- the water loop -------------------------------------------------------

class WaterLoop : public WaterTest {
protected:
    void ConfigureThrower() override {
        // Added before the nozzle is activated; the test does not assign it, so the thrower must
        // find the source on its own node.
        source = nozzle->AddComponent<AudioSource>();
        source->loop = true;
        source->volume = kestrel::WaterThrower::kIdleVolume;
    }
    AudioSource* source = nullptr;
};

TEST_F(WaterLoop, VolumeBlendsToPointThreeWhileSprayingAndBackToPointZeroFive) {
    ASSERT_EQ(thrower->audioSource, source);
    Frames(5, kStep);
    EXPECT_FLOAT_EQ(source->volume, 0.05f);

    thrower->SetEnable(true);
    Node* aim = Aim({0, 0, 10});
    float expected = 0.05f;
    for (int i = 0; i < 10; ++i) {
        Feed(aim, 1);
        // The first steps are 0.05, 0.075 and 0.0975: each frame covers a tenth of what remains.
        expected += (0.3f - expected) * 0.1f;  // factor 5 x the fixed step
        ASSERT_NEAR(source->volume, expected, 1e-5f) << "frame " << i;
    }
    Feed(aim, 100);
    EXPECT_NEAR(source->volume, 0.3f, 1e-3f);

    // The blend is per frame with the fixed step's factor, whatever the frame time.
    const float v = source->volume;
    // The frame is not fed, yet the stream is still longer than 1, so the volume keeps moving
    // towards 0.3.
    Frame(1.0f / 240);
    EXPECT_NEAR(source->volume, v + (0.3f - v) * 0.1f, 1e-6f);

    // About 12 frames pull the stream back to 1. After that the gap of 0.25 shrinks by a tenth per
    // frame and needs some 53 more to fall below 0.001.
    Frames(200, kStep);
    EXPECT_EQ(thrower->distance, 1.0f);
    EXPECT_NEAR(source->volume, 0.05f, 1e-3f);
}

}  // namespace
}  // namespace orrin::test
