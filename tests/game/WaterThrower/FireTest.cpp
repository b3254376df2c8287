/*
 * Checks how a fire weakens under water, goes out and tells its listeners, and how its strength
 * drives the particles and the visual. Build() makes the fire's tree and runs its creation hooks,
 * Hit() advances a frame and lands one hit, and the tests then read the strength, look, collider
 * and events. Derived fixtures change the set-up through Build()'s flags or Configure().
 * Fire::OnFireStop() is reached without a fire and so is shared by all of them, which is why each
 * listener added to it is removed by its id before the test ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Math.h"
#include "Core/Time.h"
#include "Particles/ParticleSystem.h"
#include "Physics/Rigidbody.h"
#include "WaterTestScene.h"

namespace orrin::test {
namespace {

using kestrel::Fire;
using kestrel::ITarget;

// A fire with a main visual, two active particle systems (one below a child),
// one on an inactive node, and a collider on its own object. Frames are 1/60 s,
// so a hit at power 6 takes 6 / 60 / 5 = 0.02 of strength.
class FireTest : public GameTest {
protected:
    void SetUp() override { Build(true); }

    // Built the way a scene file is: the whole tree first, then the hooks.
    void Build(bool withParticles, bool withBody = false) {
        // The fire component is added before its visual and particle nodes exist. Holding the
        // hooks back until the tree is complete lets its set-up find them.
        world().BeginConstruction();
        root = MakeNode("Fire");
        collider = root->AddComponent<SphereCollider>();
        if (withBody) {
            body = root->AddComponent<Rigidbody>();
            // Without gravity, any velocity the body gains has to come from a hit.
            body->SetUseGravity(false);
        }
        fire = root->AddComponent<Fire>();
        visual = MakeNode("Visual", root);
        fire->main = visual;
        if (withParticles) {
            flames = Particles("Flames", root, 40, 1, 0.6f);
            Node* group = MakeNode("Group", root);
            smoke = Particles("Smoke", group, 10, 0.5f, 2);
            // Set-up must skip this system because its node is off. Were it counted,
            // particleControls would hold three entries instead of two.
            Node* off = MakeNode("Off", root);
            off->SetActive(false);
            Particles("Spare", off, 99, 1, 9);
        }
        // Runs before the creation hooks, so fields set by an override are already there when the
        // fire sets itself up.
        Configure();
        world().EndConstruction();
        world().RunCreationHooks(root);
        Frame();
    }
    virtual void Configure() {}

    ParticleSystem* Particles(const std::string& name, Node* parent, float rate, float multiplier, float radius) {
        auto* ps = MakeNode(name, parent)->AddComponent<ParticleSystem>();
        ps->emission.rateOverTime = rate;
        ps->emission.rateOverTimeMultiplier = multiplier;
        ps->shape.radius = radius;
        return ps;
    }

    // One frame, then one hit at `power`.
    void Hit(float power = 6) {
        // The frame comes first so that the hit uses this frame's Time::deltaTime, and a check
        // right after Hit() sees the strength exactly as the hit left it.
        Frame();
        fire->Blow(Vec3(0, 0, 1), power);
    }

    Node* root = nullptr;
    Node* visual = nullptr;
    SphereCollider* collider = nullptr;
    // Stays null unless Build() is asked for a body; flames and smoke likewise stay null in a fire
    // built without particles.
    Rigidbody* body = nullptr;
    Fire* fire = nullptr;
    ParticleSystem* flames = nullptr;
    ParticleSystem* smoke = nullptr;
};

TEST_F(FireTest, SetUpRemembersEachActiveParticleSystemAsItWas) {
    ASSERT_TRUE(fire->initialized);
    ASSERT_EQ(fire->particleControls.size(), 2u);
    EXPECT_EQ(fire->particleControls[0].particle.Get(), flames);
    // The remembered rate is the multiplier (1), not the base rate of 40.
    EXPECT_FLOAT_EQ(fire->particleControls[0].startRate, 1);
    EXPECT_FLOAT_EQ(fire->particleControls[0].startRadius, 0.6f);
    EXPECT_EQ(fire->particleControls[1].particle.Get(), smoke);
    EXPECT_FLOAT_EQ(fire->particleControls[1].startRate, 0.5f);
    EXPECT_FLOAT_EQ(fire->particleControls[1].startRadius, 2);
    EXPECT_FLOAT_EQ(fire->volume, 1);
    EXPECT_FALSE(log.ContainsSubstring("no particle systems"));
}

struct LookCase {
    const char* name;
    Curve curve;
    float volume;
    float particleFactor;  // b: the curve's value clamped to [0, 1]
    float scale;           // a: the curve's value
};
class FireLook : public FireTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(FireLook, StrengthDrivesRatesRadiiAndScaleThroughTheCurve) {
    const LookCase& c = GetParam();
    fire->tweenCurve = c.curve;
    // The look is checked with no frame in between, so ChangeVolume() itself has to apply it.
    fire->ChangeVolume(c.volume);
    EXPECT_FLOAT_EQ(fire->volume, c.volume);
    EXPECT_FLOAT_EQ(flames->emission.rateOverTimeMultiplier, c.particleFactor * 1);
    EXPECT_FLOAT_EQ(flames->shape.radius, c.particleFactor * 0.6f);
    // Factors scale the remembered start values, not the current ones: at "Half" the smoke's
    // multiplier is 0.5 * 0.5 = 0.25 and its radius 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(smoke->emission.rateOverTimeMultiplier, c.particleFactor * 0.5f);
    EXPECT_FLOAT_EQ(smoke->shape.radius, c.particleFactor * 2);
    EXPECT_EQ(visual->LocalScale(), Vec3(c.scale));
    EXPECT_FLOAT_EQ(flames->emission.rateOverTime, 40) << "the base rate is never touched";
}

// The last two rows separate the clamped from the raw curve value: 1.5 gives the particles 1 but
// the visual 1.5, and -0.3 gives the particles 0 while the visual keeps -0.3.
INSTANTIATE_TEST_SUITE_P(
    Curves, FireLook,
    ::testing::Values(LookCase{"Half", Curve::Linear(0, 0, 1, 1), 0.5f, 0.5f, 0.5f},
                      LookCase{"Out", Curve::Linear(0, 0, 1, 1), 0, 0, 0},
                      LookCase{"AboveOneOnlyGrowsTheVisual", Curve::Constant(0, 1, 1.5f), 1, 1, 1.5f},
                      LookCase{"NegativeStopsTheParticles", Curve::Constant(0, 1, -0.3f), 0.4f, 0, -0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FireTest, DefaultFireAtPowerSixIsOutOnTheHitAfterDroppingBelowATenth) {
    int hits = 0;
    float before = fire->volume;
    // The cap ends the loop if the fire never goes out; the assert after it then reports that.
    while (hits < 200) {
        // Read again before each hit, so after the loop it holds the strength that the finishing
        // hit found.
        before = fire->volume;
        Hit(6);
        ++hits;
        if (fire->EmptyFire()) break;
        ASSERT_GE(before, 0.1f) << "a dying fire must go out on its next hit";
        ASSERT_NEAR(fire->volume, before - Time::deltaTime / 5 * 6, 1e-6f);
    }
    ASSERT_TRUE(fire->EmptyFire());
    EXPECT_LT(before, 0.1f);
    EXPECT_GT(before, 0.0f);
    // About 0.75 s of hitting, plus the finishing hit.
    EXPECT_GE(hits / 60.0f, 0.75f);
    // From 1 down to 0.1 at 0.02 a hit is 45 hits, or 0.75 s. Rounding may leave the strength just
    // at or above 0.1 and cost one more, and the finishing hit comes on top, hence two frames of
    // slack.
    EXPECT_LE(hits / 60.0f, 0.75f + 2 / 60.0f);
    EXPECT_EQ(fire->volume, 0);
}

// The finishing rule is strictly "below 0.1": the first hit finds 0.1 and only takes 0.02, the
// second finds 0.08 and puts the fire out.
TEST_F(FireTest, StrengthOfExactlyATenthTakesOneMoreDecrement) {
    fire->ChangeVolume(0.1f);
    Hit(6);
    EXPECT_FALSE(fire->EmptyFire());
    EXPECT_NEAR(fire->volume, 0.08f, 1e-6f);
    EXPECT_TRUE(collider->Enabled());
    Hit(6);
    EXPECT_TRUE(fire->EmptyFire());
}

TEST_F(FireTest, DecrementPastZeroPutsTheFireOutAtOnce) {
    fire->ChangeVolume(0.5f);
    int reports = 0;
    const int id = Fire::OnFireStop().AddListener([&](ITarget&) { ++reports; });
    Hit(60);  // 60 / 60 / 5 = 0.2 a hit: not below 0.1 before this one, below zero after
    // 0.15 is above the 0.1 limit, so the finishing rule does not apply; 0.15 - 0.2 = -0.05 puts
    // the fire out, and the strength is stored as 0, not as a negative number.
    fire->ChangeVolume(0.15f);
    Hit(60);
    Fire::OnFireStop().RemoveListener(id);
    EXPECT_TRUE(fire->EmptyFire());
    EXPECT_EQ(fire->volume, 0);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_EQ(reports, 1);
}

TEST_F(FireTest, PuttingOutReportsOnceInOrder) {
    std::vector<std::string> seen;
    const int own = fire->SubscribeTargetDestroyEvent([&](ITarget& t) {
        // Listeners get the fire as an ITarget, so the pointer is cast to that base before the
        // addresses are compared.
        EXPECT_EQ(&t, static_cast<ITarget*>(fire));
        seen.push_back(std::string("destroyed volume=") + std::to_string(fire->volume) +
                       " collider=" + (collider->Enabled() ? "on" : "off"));
    });
    const int level = Fire::OnFireStop().AddListener([&](ITarget& t) {
        EXPECT_EQ(&t, static_cast<ITarget*>(fire));
        seen.push_back(std::string("level empty=") + (t.EmptyFire() ? "yes" : "no") +
                       " collider=" + (collider->Enabled() ? "on" : "off"));
    });
    fire->ChangeVolume(0.05f);
    // At 0.05 the first hit already puts the fire out; the other four show that hitting an out
    // fire reports nothing more.
    for (int i = 0; i < 5; ++i) Hit(6);
    fire->UnsubscribeTargetDestroyEvent(own);
    Fire::OnFireStop().RemoveListener(level);

    // The fire's own listeners run first, with the strength already 0 but the collider still on.
    // The shared event follows once the collider is off, so a listener that depends on the
    // collider must pick the right one.
    EXPECT_EQ(seen, (std::vector<std::string>{"destroyed volume=0.000000 collider=on", "level empty=yes collider=off"}));
    EXPECT_FLOAT_EQ(flames->emission.rateOverTimeMultiplier, 0);
    EXPECT_EQ(visual->LocalScale(), Vec3(0.0f));
}

TEST_F(FireTest, UnsubscribedListenersAreNotCalled) {
    int calls = 0;
    const int id = fire->SubscribeTargetDestroyEvent([&](ITarget&) { ++calls; });
    fire->UnsubscribeTargetDestroyEvent(id);
    fire->ChangeVolume(0.05f);
    Hit(6);
    EXPECT_TRUE(fire->EmptyFire());
    EXPECT_EQ(calls, 0);
}

TEST_F(FireTest, SettingStrengthToZeroIsOutButKeepsTheColliderAndTellsNobody) {
    int reports = 0;
    const int own = fire->SubscribeTargetDestroyEvent([&](ITarget&) { ++reports; });
    const int level = Fire::OnFireStop().AddListener([&](ITarget&) { ++reports; });
    fire->ChangeVolume(0);
    // The strength is already 0, so this hit must not count as putting the fire out: reports and
    // the collider change only when water does it.
    Hit(6);
    fire->UnsubscribeTargetDestroyEvent(own);
    Fire::OnFireStop().RemoveListener(level);
    EXPECT_TRUE(fire->EmptyFire());
    EXPECT_TRUE(collider->Enabled());
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(fire->volume, 0);
}

// With no particle systems set-up stops early, yet hits must still lower the strength, scale the
// visual and end in a report.
class FireWithoutParticles : public FireTest {
protected:
    void SetUp() override { Build(false); }
};

TEST_F(FireWithoutParticles, IsNeverSetUpButStillBurnsDownAndIsReported) {
    EXPECT_FALSE(fire->initialized);
    EXPECT_TRUE(fire->particleControls.empty());
    EXPECT_TRUE(log.ContainsSubstring("no particle systems"));
    EXPECT_EQ(visual->LocalScale(), Vec3(1.0f)) << "set-up stopped before the look was applied";
    int reports = 0;
    const int id = Fire::OnFireStop().AddListener([&](ITarget&) { ++reports; });
    Hit(6);
    // One hit leaves a strength of 0.98, and the visual takes that scale although set-up never
    // finished.
    EXPECT_NEAR(visual->LocalScale().x, 0.98f, 1e-5f);
    // About 46 more hits are enough, so 100 is only a guard against looping forever.
    for (int i = 0; i < 100 && !fire->EmptyFire(); ++i) Hit(6);
    Fire::OnFireStop().RemoveListener(id);
    EXPECT_TRUE(fire->EmptyFire());
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(collider->Enabled());
}

class FirePush : public FireTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { Build(true, true); }
    // GetParam() decides whether hits push, and it is set before the fire's hooks run.
    void Configure() override { fire->applyPush = GetParam(); }
};

TEST_P(FirePush, HitsPushTheBodyUpOnlyWhenAsked) {
    ASSERT_EQ(fire->rb.Get(), body);
    Frames(2, 0.02f);  // the body is in the physics world
    ASSERT_TRUE(body->InWorld());
    fire->Blow(Vec3(1, 0, 0), 6);
    Frames(2, 0.02f);
    if (GetParam()) {
        // The hit points along x only, so upward speed shows that the push adds a lift of its own.
        EXPECT_GT(body->Velocity().y, 0.1f);
        EXPECT_GT(body->Velocity().x, 0.0f);
    } else {
        EXPECT_EQ(body->Velocity(), Vec3(0.0f));
    }
}

// Bool() runs the test with false and with true, covering both branches.
INSTANTIATE_TEST_SUITE_P(Push, FirePush, ::testing::Bool());

}  // namespace
}  // namespace orrin::test
