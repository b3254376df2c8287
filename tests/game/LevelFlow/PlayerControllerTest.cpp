// The firefighter's body under the "Movement" action: the push, the speed
// cap, stopping dead, the turn and the animator's "Velocity".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Animation/Animator.h"
#include "Animation/AnimatorController.h"
#include "Core/Math.h"
#include "Core/Node.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Input/InputActionAsset.h"
#include "Input/OnScreenControl.h"
#include "Physics/Rigidbody.h"
#include "Scene/Resources.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

// A weightless body at the origin facing +Z with the firefighter's animated
// model under it, and a stick bound to "Movement" as the joystick is.
class Movement : public GameTest {
public:
    void Build(ForceMode mode = ForceMode::VelocityChange, float speed = 30) {
        auto actions = InputActionAsset::Parse(R"({"actions": [{"name": "Movement", "type": "Vector2"}],
            "bindings": [{"action": "Movement", "path": "<VirtualJoystick>/stick"}]})",
                                               "Test/Input", "test input");
        ASSERT_NE(actions, nullptr);
        stick = MakeNode("Stick")->AddComponent<OnScreenControl>();
        // The stick and the action meet only through this string, so it has to match the binding's
        // path above exactly.
        stick->controlPath = "<VirtualJoystick>/stick";
        body = MakeNode("Body");
        rb = body->AddComponent<Rigidbody>();
        // Without gravity, a change of velocity can come only from the controller or from a test's
        // own SetVelocity.
        rb->SetUseGravity(false);
        animator = MakeNode("Model", body)->AddComponent<Animator>();
        animator->SetController(Resources::Load<AnimatorController>("Animation/Firefighter"));
        // Checked during set-up, so a controller asset without the parameter fails here and not as
        // a puzzling zero in a later test.
        ASSERT_TRUE(animator->HasParameter("Velocity"));
        controller = body->AddComponent<PlayerController>();
        // Filled in before the first frame, since the controller looks up its action when it
        // starts.
        controller->actions = actions;
        controller->forceMode = mode;
        controller->speed = speed;
        Frame();  // the controller starts: body, animator and action found
        ASSERT_TRUE(controller->rb);
        ASSERT_NE(controller->movementInputAction, nullptr);
        controller->Active = true;
    }
    void Stick(Vec2 v) { stick->SendValueToControl(v); }

    OnScreenControl* stick = nullptr;
    Node* body = nullptr;
    Rigidbody* rb = nullptr;
    Animator* animator = nullptr;
    PlayerController* controller = nullptr;
};

// Compares axis by axis, so a failure shows which component is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct PushCase {
    const char* name;
    Vec2 stick;
    Vec3 startVelocity;
    float speed;
    int frames;  // of 0.1 s
    Vec3 velocity;
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

const PushCase kPushes[] = {
    // stick x speed x frame time per frame, as a change of velocity
    {"OneFrame", {1, 0}, {0, 0, 0}, 30, 1, {3, 0, 0}},
    {"HalfStickTwoFrames", {0, 0.5f}, {0, 0, 0}, 30, 2, {0, 0, 3}},
    {"CappedAtTen", {0.6f, 0.8f}, {0, 0, 0}, 1800, 1, {6, 0, 8}},
    // The cap counts every axis: a body rising fast is held to ten overall,
    // its direction kept.
    {"CappedOverAllThreeAxes", {1, 0}, {0, 20, 0}, 30, 1, {1.4834f, 9.8894f, 0}},
};

class MovementPush : public Movement, public ::testing::WithParamInterface<PushCase> {};

TEST_P(MovementPush, AddsStickTimesSpeedTimesFrameTimeUpToTheCap) {
    const PushCase& c = GetParam();
    Build(ForceMode::VelocityChange, c.speed);
    // Velocity and stick are both set before the next frame: a frame with the stick at rest would
    // zero the start velocity.
    rb->SetVelocity(c.startVelocity);
    Stick(c.stick);
    for (int i = 0; i < c.frames; ++i) Frame(0.1f);
    ExpectNear(rb->Velocity(), c.velocity, 1e-3f, c.name);
    EXPECT_LE(glm::length(rb->Velocity()), controller->maxVelovity + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, MovementPush, ::testing::ValuesIn(kPushes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Movement, LettingGoStopsTheBodyDeadOnEveryAxis) {
    // A force also depends on the body's mass and the physics step, so the test asks only for a
    // speed above 1 and not for an exact one.
    Build(ForceMode::Force, 1800);
    Stick({1, 0});
    Frames(30);
    ASSERT_GT(rb->Velocity().x, 1.0f) << "the force pushes the body";
    rb->SetVelocity({rb->Velocity().x, -4, 2});  // falling and sliding as well
    Stick({0, 0});
    Frame();
    // Exact equality is meant: damping towards zero would leave a remainder after a single frame.
    EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
}

TEST_F(Movement, AnInactiveControllerLeavesBodyFacingAndAnimatorAlone) {
    Build();
    Stick({1, 0});
    Frames(5);
    const Quat facing = body->Rotation();
    const float velocity = animator->GetFloat("Velocity");
    // The active frames must have moved the value off zero first, or "unchanged" below would prove
    // nothing.
    ASSERT_GT(velocity, 0.0f);
    controller->Active = false;
    // A controller still at work would push along z, cap or stop this velocity and turn the body
    // towards the new stick direction.
    rb->SetVelocity({2, 1, -3});
    Stick({0, 1});
    Frames(5);
    ExpectNear(rb->Velocity(), {2, 1, -3}, 1e-5f, "velocity");
    EXPECT_NEAR(Math::Angle(body->Rotation(), facing), 0.0f, 1e-3f);
    EXPECT_EQ(animator->GetFloat("Velocity"), velocity);
}

struct TurnCase {
    const char* name;
    float rotationRate;
    float dt;
    float degrees;  // turned from +Z towards +X in one frame
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class MovementTurn : public Movement, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MovementTurn, TurnsTowardsTheStickByTheRateInRadiansTimesFrameTime) {
    const TurnCase& c = GetParam();
    // The tiny speed keeps the push negligible, so only the turn is measured.
    Build(ForceMode::VelocityChange, 0.001f);
    controller->rotationRate = c.rotationRate;
    Stick({1, 0});
    Frame(c.dt);
    const Vec3 f = body->Forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-5f) << "turns about the world's up only";
    // The arguments are x then z because the angle is measured from +Z, the body's starting
    // direction, towards +X.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.degrees, 0.05f);
}

// The factor is the rate in radians times the frame time, applied to the 90 degrees between body
// and stick. 180 gives 3.1416 x 0.1 = 0.314, a turn of about 28.3 degrees; 90 gives half that. 360
// over 0.2 s would be 1.257 and is held to 1, so the body faces the stick without overshooting.
INSTANTIATE_TEST_SUITE_P(
    Table, MovementTurn,
    ::testing::Values(TurnCase{"AFractionOfTheWay", 180, 0.1f, 90 * 0.1f * 3.14159265f},  // factor 0.314
                      TurnCase{"SlowerRate", 90, 0.1f, 90 * 0.05f * 3.14159265f},
                      TurnCase{"TheFactorStopsAtOne", 360, 0.2f, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Movement, VelocityFollowsTheSticksLengthWithATenthOfASecondDamping) {
    Build();
    Stick({0.6f, 0.8f});  // length 1
    Frame();
    const float first = animator->GetFloat("Velocity");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f) << "eased, not set";
    // About e^-5, or 0.7 per cent, of the gap is left by then, which fits the tolerance of 0.01.
    RunFor(0.5f);  // five damping times
    EXPECT_NEAR(animator->GetFloat("Velocity"), 1.0f, 0.01f);

    Stick({0.5f, 0});
    RunFor(0.6f);
    EXPECT_NEAR(animator->GetFloat("Velocity"), 0.5f, 0.01f);

    Stick({0, 0});
    Frame();
    // The body stops dead on release, but the animator's value starts from 0.5 and needs several
    // frames to fall.
    EXPECT_GT(animator->GetFloat("Velocity"), 0.3f) << "eases towards rest";
    RunFor(0.6f);
    EXPECT_NEAR(animator->GetFloat("Velocity"), 0.0f, 0.01f);
}

}  // namespace
}  // namespace orrin::test
