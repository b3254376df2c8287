/*
 * Walks a character that moves through a navigation agent over a flat 30 by 30 ground, once along
 * paths and once by stick. SetUp builds the level before the hero and runs a frame, so each test
 * begins with a hero standing at the origin. The tests then start a path or hold the stick, step
 * frames, and check that following, direction and speed end when they should.
 */
#include <gtest/gtest.h>

#include "Input/InputSystem.h"
#include "Kits/NavAgentCharacter.h"
#include "Navigation/NavAgent.h"
#include "Navigation/NavMeshSurface.h"
#include "Physics/BoxCollider.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Distance on the ground plane; height is left out so that an offset in y cannot blur the stopping
// distance.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

class NavAgentCharacterTest : public HeadlessTest {
protected:
    void SetUp() override {
        Node* level = MakeNode("Level");
        level->AddComponent<NavMeshSurface>();
        Node* ground = MakeNode("Ground", level);
        ground->SetPosition({0, -0.5f, 0});
        // The top lies at y = 0 and the edges at 15 units from the origin, the limit the steering
        // test relies on.
        ground->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
        Node* n = MakeNode("Colleague");
        n->SetActive(false);
        hero = n->AddComponent<NavAgentCharacter>();
        hero->inputActions = "Input/PlayerInput";
        n->SetActive(true);
        Frame();
    }
    void Stick(Vec2 v) { engine->GetSystem<InputSystem>().SetGamepadStick(v); }
    NavAgentCharacter* hero = nullptr;
};

TEST_F(NavAgentCharacterTest, SetUpGivesTheCharacterAnAgentThatItTurnsItself) {
    NavAgent* agent = hero->GetAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->GetNode(), hero->GetNode());
    // Off, so that the agent and the character do not both turn the same node.
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(hero->IsOnGround());
}

TEST_F(NavAgentCharacterTest, MoveToLocationWalksThereAndStopsWithinTheStoppingDistance) {
    const Vec3 goal(6, 0, 6);
    hero->stoppingDistance = 1.0f;
    hero->MoveToLocation(goal);
    EXPECT_TRUE(hero->IsPathFollowing());
    Frames(30);
    // On the way the movement direction follows the path, and the character faces it.
    EXPECT_GT(glm::length(hero->GetMovementDirection()), 0.5f);
    // The path starts at the origin, so the normalized goal is also the heading. The bound of 0.9
    // allows about 26 degrees.
    EXPECT_GT(glm::dot(hero->GetForwardVector(), Math::Normalize(goal)), 0.9f);
    // Capped at ten seconds, so a hero that never arrives fails the test instead of hanging it.
    for (int i = 0; i < 600 && hero->IsPathFollowing(); ++i) Frame();
    EXPECT_FALSE(hero->IsPathFollowing());
    const float d = Flat(hero->GetPosition(), goal);
    EXPECT_LE(d, 1.1f);
    // Bounds on both sides of the stopping distance of 1: the hero may neither halt early nor run
    // on to the goal.
    EXPECT_GE(d, 0.7f);
    Frames(60);
    EXPECT_EQ(hero->GetMovementDirection(), Vec3(0.0f));
    EXPECT_LT(glm::length(hero->GetVelocity()), 0.05f);
}

TEST_F(NavAgentCharacterTest, StopMovementDropsThePath) {
    hero->MoveToLocation({10, 0, 0});
    Frames(30);
    hero->StopMovement();
    EXPECT_FALSE(hero->IsPathFollowing());
    EXPECT_EQ(hero->GetMovementDirection(), Vec3(0.0f));
    Frames(60);
    EXPECT_LT(glm::length(hero->GetVelocity()), 0.05f);
    // Far short of the goal at 10, which shows that the walk was broken off.
    EXPECT_LT(hero->GetPosition().x, 6.0f);
}

TEST_F(NavAgentCharacterTest, InputSteersTheAgentAlongTheMesh) {
    hero->Sprint();
    Stick({-1, 0});
    Frames(60);
    // Computed from the hero's own fields, so a change of the default speeds does not break the
    // test.
    EXPECT_NEAR(glm::length(hero->GetVelocity()), hero->maxWalkSpeed * hero->sprintSpeedMultiplier, 0.1f);
    EXPECT_LT(hero->GetPosition().x, -4.0f);
    Frames(240);  // into the edge of the ground, and held there
    EXPECT_GE(hero->GetPosition().x, -15.0f);
    EXPECT_TRUE(hero->IsOnGround());
}

TEST_F(NavAgentCharacterTest, StandingStillEndsAPathAndHoldsTheAgent) {
    hero->MoveToLocation({10, 0, 0});
    Frames(20);
    hero->SetMovementMode(MovementMode::Custom, 0);
    Frames(60);
    EXPECT_FALSE(hero->IsPathFollowing());
    const Vec3 at = hero->GetPosition();
    // The stick comes after the stop, so the hold must work against fresh input as well as against
    // the old path.
    Stick({0, 1});
    Frames(30);
    EXPECT_LT(Flat(hero->GetPosition(), at), 0.01f);
}

}  // namespace
}  // namespace orrin::test
