/*
 * Runs rigid bodies through fixed steps of 0.02 s and compares speed, position and world
 * membership with values from simple mechanics. A test sets up nodes and components, steps the
 * world, then reads the result back from the node or the body. The later tests cover the border
 * between nodes and physics: teleports, kinematic motion, removal, colliders joining a body and
 * refused masses.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/TypeRegistry.h"
#include "Physics/Physics.h"
#include "Physics/PhysicsTypes.h"
#include "PhysicsTestScene.h"

namespace orrin::test {
namespace {

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, for 10 units along x on a 2 kg body
};

// Runs the same push through each force mode, so the expected speeds differ only in whether mass
// and step length count.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheExpectedVelocityAfterOneStep) {
    Rigidbody* rb = Ball("Crate", {0, 0, 0});
    rb->SetMass(2);
    // The body is stepped into the world before the force is applied, so the next step shows the
    // effect of that force alone.
    Step();
    ASSERT_TRUE(rb->InWorld());
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(rb->Velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-6f);
    // The body moved by what the step's velocity says.
    EXPECT_NEAR(rb->GetNode()->Position().x, GetParam().expectedSpeed * kStep, 1e-5f);
    // A force lasts one step only; the velocity then holds.
    Step();
    EXPECT_NEAR(rb->Velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// Force uses mass and time: 10 / 2 * 0.02 = 0.1. Acceleration ignores mass and gives 0.2, Impulse
// ignores time and gives 5, and VelocityChange ignores both and gives 10.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pushes its body along +x with a steady force in every fixed step.
class Pusher : public Behaviour {
public:
    // Must be set before the first step, because OnFixedUpdate uses it without a check.
    Rigidbody* rb = nullptr;
    float force = 500;
    void OnFixedUpdate() override { rb->AddForce({force, 0, 0}, ForceMode::Force); }
};

// With a mass of 1 the push would add 500 * 0.02 = 10 to the speed in a single step, far over the
// cap of 3. The cap is checked after every step, not just at the end. At full speed 100 steps
// cover 100 * 3 * 0.02 = 6, so 5.8 leaves room for about three lost steps.
TEST_F(PhysicsTest, AVelocityCapHoldsUnderASteadyPush) {
    Rigidbody* rb = Ball("Runner", {0, 0, 0});
    rb->SetMaxLinearVelocity(3);
    rb->GetNode()->AddComponent<Pusher>()->rb = rb;
    float top = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        top = std::max(top, glm::length(rb->Velocity()));
        ASSERT_LE(glm::length(rb->Velocity()), 3.0f + 1e-4f) << "step " << i;
    }
    EXPECT_NEAR(top, 3.0f, 1e-4f);
    // 100 steps at the cap, less the first few spent speeding up.
    EXPECT_GT(rb->GetNode()->Position().x, 5.8f);
}

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseIt) {
    Rigidbody* falling = Ball("Falling", {0, 10, 0});
    falling->SetUseGravity(true);
    Rigidbody* floating = Ball("Floating", {5, 10, 0});
    Step(50);  // one second
    EXPECT_NEAR(falling->Velocity().y, -9.81f, 0.01f);
    // The exact fall in one second is 4.905. Stepping that moves by each step's final speed falls
    // about 5.00 instead, so the tolerance has to be wider than that 0.1 difference.
    EXPECT_NEAR(falling->GetNode()->Position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating->GetNode()->Position(), Vec3(5, 10, 0));
}

TEST_F(PhysicsTest, ABodyComesToRestOnStaticGround) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* rb = Ball("Ball", {0, 3, 0});
    rb->SetUseGravity(true);
    Step(150);
    EXPECT_NEAR(rb->GetNode()->Position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsAToppledBoxUpright) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* bodies[2];
    for (int frozen = 0; frozen < 2; ++frozen) {
        // Half of each box overhangs the edge of the step, so it tips over.
        Node* n = MakeNode(frozen ? "Frozen" : "Free");
        // The steps added below have their edge at x 0 and their top at y 1. A centre at x -0.3 is
        // therefore unsupported, and the two z values keep the boxes from touching each other.
        n->SetPosition({-0.3f, 1.6f, frozen ? 5.0f : -5.0f});
        n->AddComponent<BoxCollider>();
        bodies[frozen] = n->AddComponent<Rigidbody>();
        bodies[frozen]->SetFreezeRotation(frozen, frozen, frozen);
    }
    // Each on its own step.
    Box("Step2", {1, 0.5f, 5}, {2, 1, 2});
    Box("Step3", {1, 0.5f, -5}, {2, 1, 2});
    Step(150);
    // Index 0 is the free box and index 1 the frozen one. The quaternion takes w first, so this
    // one is the identity, meaning no turn.
    EXPECT_GT(Math::Angle(bodies[0]->GetNode()->Rotation(), Quat(1, 0, 0, 0)), 20.0f);
    EXPECT_LT(Math::Angle(bodies[1]->GetNode()->Rotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(PhysicsTest, MovingTheNodeTeleportsTheBodyAndKeepsItsVelocity) {
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->SetVelocity({1, 0, 0});
    Step();
    EXPECT_NEAR(rb->GetNode()->Position().x, 0.02f, 1e-5f);
    // The move sets x back to 0, so one more step at speed 1 gives 0.02 again. A lost velocity
    // would give 0, and an ignored move 0.04.
    rb->GetNode()->SetPosition({0, 0, 20});
    Step();
    EXPECT_NEAR(rb->GetNode()->Position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(rb->GetNode()->Position().z, 20.0f, 1e-5f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
    RaycastHit hit;
    // The ray comes down at the new place, which shows that the collider went along and not only
    // the node.
    EXPECT_TRUE(Physics::Raycast({0, 5, 20}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsNodeAndPushesOthers) {
    Node* n = MakeNode("Pusher");
    n->AddComponent<BoxCollider>()->SetSize({1, 2, 2});
    auto* kin = n->AddComponent<Rigidbody>();
    kin->SetKinematic(true);
    kin->AddForce({1000, 0, 0}, ForceMode::Impulse);  // ignored
    // The ball's near side is at x 0.7 and the box's face at 0.5, so the box has to close a gap of
    // 0.2 before it pushes.
    Rigidbody* ball = Ball("Ball", {1.2f, 0, 0});
    for (int i = 0; i < 50; ++i) {
        // The node moves 0.05 per step and ends at 2.45, with its face at 2.95. A ball still
        // touching it has its centre at 3.45, and the final check asks for 3.35 to allow some
        // slack.
        n->SetPosition({i * 0.05f, 0, 0});
        Step();
    }
    EXPECT_NEAR(n->Position().x, 49 * 0.05f, 1e-5f);
    // Its velocity is the motion its node was given, not the ignored impulse.
    EXPECT_NEAR(kin->Velocity().x, 0.05f / kStep, 1e-3f);
    // The ball was shoved ahead of the moving box.
    EXPECT_GT(ball->GetNode()->Position().x, n->Position().x + 0.9f);
}

// Follows the object count through the ways of leaving: deactivation and scene unloading take
// effect at once, while Destroy is delayed. The crate is made while Level is the active scene, so
// unloading Level takes it away.
TEST_F(PhysicsTest, BodiesLeaveTheWorldWithTheirNodeOrScene) {
    Scene* first = world().ActiveScene();
    Scene* level = world().CreateScene("Level");
    world().SetActiveScene(level);
    Box("Crate", {3, 0, 0}, {1, 1, 1});
    world().SetActiveScene(first);
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    Step();
    ASSERT_EQ(physics().ObjectCount(), 2);

    rb->GetNode()->SetActive(false);
    EXPECT_EQ(physics().ObjectCount(), 1);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
    rb->GetNode()->SetActive(true);
    Step();
    EXPECT_EQ(physics().ObjectCount(), 2);

    Destroy(rb->GetNode());
    EXPECT_EQ(physics().ObjectCount(), 2);  // destruction waits for the end of the frame
    Step();
    EXPECT_EQ(physics().ObjectCount(), 1);

    world().UnloadSceneNow(level);
    EXPECT_EQ(physics().ObjectCount(), 0);
    // One more step makes sure that the unloaded crate is not put back.
    Step();
    EXPECT_TRUE(Physics::OverlapSphere({3, 0, 0}, 1.0f).empty());
}

TEST_F(PhysicsTest, ColliderAddedBeforeOrAfterTheBodyMovesWithIt) {
    Node* n = MakeNode("Cart");
    auto* before = n->AddComponent<BoxCollider>();
    Step();  // placed as static geometry first
    auto* rb = n->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* after = Box("Wheel", {0, -1, 0}, {0.5f, 0.5f, 0.5f}, 0, n);
    rb->SetVelocity({0, 0, 5});
    Step(10);
    EXPECT_EQ(before->AttachedRigidbody(), rb);
    EXPECT_EQ(after->AttachedRigidbody(), rb);
    EXPECT_EQ(physics().ObjectCount(), 1);
    EXPECT_NEAR(after->GetNode()->Position().z, 1.0f, 1e-4f);
    EXPECT_THAT(Physics::OverlapSphere({0, -1, 1}, 0.3f), ::testing::ElementsAre(after));
}

TEST_F(PhysicsTest, ANonPositiveMassSkipsTheBodyAndKeepsItsColliderStatic) {
    TypeRegistry registry;
    RegisterPhysicsTypes(registry);
    const FieldInfo* mass = registry.Find("Rigidbody")->FindField("mass");
    ASSERT_NE(mass, nullptr);

    Node* n = MakeNode("Crate");
    n->SetActive(false);  // as a scene file builds it: fields first, hooks after
    n->SetPosition({0, 5, 0});
    n->AddComponent<BoxCollider>();
    auto* rb = n->AddComponent<Rigidbody>();
    FieldReadContext ctx;
    // Writing through the field's reader gets the negative mass onto the component, where SetMass
    // would refuse it. The check when the body enters the world is thus the one being tested.
    ASSERT_TRUE(mass->read(rb, Json(-1.0), ctx));
    n->SetActive(true);
    Step(20);
    EXPECT_FALSE(rb->InWorld());
    EXPECT_TRUE(log.ContainsSubstring("Rigidbody on 'Crate'"));
    // An unmoved node and a hit at its place show that the collider stayed as static geometry when
    // its body was refused.
    EXPECT_EQ(n->Position(), Vec3(0, 5, 0));
    EXPECT_EQ(Physics::OverlapSphere({0, 5, 0}, 0.2f).size(), 1u);

    // A bad value set later is refused and the old one kept.
    Rigidbody* ok = Ball("Ball", {5, 0, 0});
    ok->SetMass(-3);
    EXPECT_EQ(ok->Mass(), 1.0f);
    EXPECT_TRUE(log.ContainsSubstring("Rigidbody on 'Ball'"));
}

}  // namespace
}  // namespace orrin::test
