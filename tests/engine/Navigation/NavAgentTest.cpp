#include <gtest/gtest.h>

#include <vector>

#include "NavTestLevel.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/Rigidbody.h"

namespace orrin::test {
namespace {

// Flat distance, as the agent's stopping distance is measured on the mesh.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

class WallRun : public NavTest, public ::testing::WithParamInterface<float> {};

// A wall across the ground from the left edge to x 5; the goal is behind it.
TEST_P(WallRun, AnAgentWalksRoundTheWallAndStopsWithinItsStoppingDistance) {
    Node* level = Level();
    Block("Wall", level, {-2.5f, 1, 0}, {15, 2, 1});
    NavAgent* a = Agent("Person", {-5, 0, -5});
    a->stoppingDistance = GetParam();
    const Vec3 goal(-5, 0, 5);
    Frame();
    ASSERT_TRUE(a->IsOnNavMesh());
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_TRUE(a->HasPath());

    float walked = 0;
    Vec3 last = a->GetNode()->Position();
    for (int i = 0; i < 60 * 20 && a->HasPath(); ++i) {
        Frame();
        const Vec3 p = a->GetNode()->Position();
        walked += glm::distance(p, last);
        last = p;
        ASSERT_FALSE(p.x < 5.0f && std::abs(p.z) < 0.5f + a->radius * 0.9f) << "through the wall at " << p.x;
    }
    EXPECT_FALSE(a->HasPath());
    // Round the end of the wall, not straight across.
    EXPECT_GT(walked, 2 * glm::distance(Vec3(-5, 0, -5), Vec3(5, 0, 0)) - 2 * GetParam() - 1);
    const float d = Flat(a->GetNode()->Position(), goal);
    EXPECT_LE(d, GetParam() + 0.1f);
    EXPECT_GE(d, GetParam() - 0.3f);
    // It stays stopped.
    const Vec3 stopped = a->GetNode()->Position();
    Frames(60);
    EXPECT_LT(glm::distance(a->GetNode()->Position(), stopped), 0.05f);
    EXPECT_LT(glm::length(a->Velocity()), 0.05f);
    EXPECT_EQ(a->RemainingDistance(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Navigation, WallRun, ::testing::Values(0.0f, 1.5f));

TEST_F(NavTest, RemainingDistanceFollowsThePathRoundTheWall) {
    Node* level = Level();
    Block("Wall", level, {-2.5f, 1, 0}, {15, 2, 1});
    NavAgent* a = Agent("Person", {-5, 0, -5});
    Frame();
    ASSERT_TRUE(a->SetDestination({-5, 0, 5}));
    Frames(5);  // the path is found over a few frames
    ASSERT_FALSE(a->PathPending());
    // At least to the end of the wall and back, well above the straight 10.
    EXPECT_GT(a->RemainingDistance(), 2 * Flat({-5, 0, -5}, {5, 0, 0}) - 1.5f);
    a->ResetPath();
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->RemainingDistance(), 0.0f);
}

TEST_F(NavTest, TwoAgentsDoNotPassThroughEachOther) {
    Level();
    NavAgent* a = Agent("A", {-5, 0, 0}, 0.5f);
    NavAgent* b = Agent("B", {5, 0, 0.1f}, 0.5f);
    Frame();
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-5, 0, 0}));
    float closest = 100;
    for (int i = 0; i < 60 * 15 && (a->HasPath() || b->HasPath()); ++i) {
        Frame();
        closest = std::min(closest, Flat(a->GetNode()->Position(), b->GetNode()->Position()));
    }
    EXPECT_GE(closest, 0.9f * (a->radius + b->radius));
    EXPECT_LT(Flat(a->GetNode()->Position(), {5, 0, 0}), 0.2f);
    EXPECT_LT(Flat(b->GetNode()->Position(), {-5, 0, 0}), 0.2f);
}

TEST_F(NavTest, AnAgentFacesWhereItWalksAndKeepsItsBodyKinematic) {
    Level();
    NavAgent* a = Agent("Person", {0, 1.5f, 0});  // above the mesh: placed on it
    Node* n = a->GetNode();
    a->angularSpeed = 360;
    auto* body = n->AddComponent<Rigidbody>();  // added after the agent: made kinematic when it enables
    n->AddComponent<CapsuleCollider>();
    a->SetEnabled(false);
    a->SetEnabled(true);
    Frame();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_NEAR(n->Position().y, 0.0f, 0.02f);
    ASSERT_TRUE(a->SetDestination({0, 0, -8}));
    Frames(60);
    EXPECT_NEAR(n->Position().y, 0.0f, 0.02f);  // no gravity pulling it through the ground
    EXPECT_LT(n->Position().z, -2.0f);
    EXPECT_GT(glm::dot(n->Forward(), Vec3(0, 0, -1)), 0.95f);
    EXPECT_GT(glm::length(a->Velocity()), 2.0f);
}

TEST_F(NavTest, MovingTheNodeFromCodePlacesTheAgentThere) {
    Level();
    NavAgent* a = Agent("Person", {-8, 0, -8});
    Frame();
    ASSERT_TRUE(a->SetDestination({8, 0, 8}));
    Frame();
    a->GetNode()->SetPosition({7, 0, 7});
    Frames(90);
    EXPECT_FALSE(a->HasPath());  // arrived from the new place, not from the far corner
    EXPECT_LT(Flat(a->GetNode()->Position(), {8, 0, 8}), 0.2f);
    EXPECT_TRUE(a->Warp({-3, 0, 2}));
    EXPECT_LT(glm::distance(a->GetNode()->Position(), Vec3(-3, 0, 2)), 0.02f);
}

TEST_F(NavTest, VelocityDrivenAgentsStayOnTheMesh) {
    Level();
    NavAgent* a = Agent("Person", {8, 0, 0});
    Frame();
    a->SetVelocity({3, 0, 0});  // towards the edge of the ground
    Frames(120);
    EXPECT_LE(a->GetNode()->Position().x, 10.0f - a->radius + 0.05f);
    EXPECT_GE(a->GetNode()->Position().x, 8.5f);
    EXPECT_TRUE(a->IsOnNavMesh());
}

TEST_F(NavTest, ADestinationOffTheMeshIsIgnoredWithAWarning) {
    Level();
    NavAgent* a = Agent("Person", {-5, 0, 0});
    Frame();
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    EXPECT_FALSE(a->SetDestination({50, 0, 50}));
    EXPECT_TRUE(log.ContainsSubstring("NavAgent on 'Person': destination (50.00, 0.00, 50.00)"));
    EXPECT_TRUE(a->HasPath());  // the old path is kept
    Frames(300);
    EXPECT_LT(Flat(a->GetNode()->Position(), {5, 0, 0}), 0.2f);
}

TEST_F(NavTest, AnAgentOffTheMeshIsWarnedAboutOnceAndGoesNowhere) {
    Level();
    NavAgent* a = Agent("Lost", {0, 30, 0});
    Frames(10);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination({1, 0, 1}));
    int placements = 0;
    for (const LogEntry& e : log.Entries())
        if (e.text.find("NavAgent on 'Lost': not on the navigation mesh at") != std::string::npos)
            ++placements;
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(a->GetNode()->Position(), Vec3(0, 30, 0));
    // Brought down by code, it joins the mesh.
    a->GetNode()->SetPosition({0, 0.5f, 0});
    Frame();
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_TRUE(a->SetDestination({1, 0, 1}));
}

}  // namespace
}  // namespace orrin::test
