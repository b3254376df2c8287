#include <gtest/gtest.h>

#include "Core/Time.h"
#include "Kits/Rope.h"
#include "Kits/RopeCursor.h"
#include "Physics/Rigidbody.h"
#include "Physics/SphereCollider.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Walks its body along +x the way the player controller does: a force of
// speed x frame time every frame, then the speed capped.
class Walker : public Behaviour {
public:
    Rigidbody* rb = nullptr;
    float speed = 1800;
    float cap = 10;
    void OnUpdate() override {
        rb->AddForce(Vec3(1, 0, 0) * speed * Time::deltaTime, ForceMode::Force);
        rb->SetVelocity(Math::ClampMagnitude(rb->Velocity(), cap));
    }
};

class RopeTest : public HeadlessTest {
protected:
    void SetUp() override {
        hydrant = MakeNode("Hydrant");
        hydrant->SetPosition({0, 0.5f, 0});
        player = Body("Player", {0.5f, 0.5f, 0});
        Node* hose = MakeNode("Hose");
        rope = hose->AddComponent<Rope>();
        rope->anchor = hydrant;
        rope->attachment = player->GetNode();
        rope->restLength = 5;
        cursor = hose->AddComponent<RopeCursor>();
    }
    Rigidbody* Body(const std::string& name, const Vec3& at) {
        Node* n = MakeNode(name);
        n->SetPosition(at);
        n->AddComponent<SphereCollider>();
        auto* rb = n->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        return rb;
    }
    Walker* Walk(Rigidbody* rb) {
        auto* w = rb->GetNode()->AddComponent<Walker>();
        w->rb = rb;
        return w;
    }
    float Reach() const { return glm::distance(hydrant->Position(), player->GetNode()->Position()); }

    Node* hydrant = nullptr;
    Rigidbody* player = nullptr;
    Rope* rope = nullptr;
    RopeCursor* cursor = nullptr;
};

TEST_F(RopeTest, APlayerPushedPastTheRestLengthIsHeldBackAndComesToRest) {
    Walk(player);
    float furthest = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        Frame();
        furthest = std::max(furthest, Reach());
    }
    EXPECT_LT(furthest, 5 + rope->maxStretch + 0.05f);
    // Settled against the leash: a short way past the rest length, not moving.
    float lo = 100, hi = 0, fastest = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        lo = std::min(lo, Reach());
        hi = std::max(hi, Reach());
        fastest = std::max(fastest, glm::length(player->Velocity()));
    }
    EXPECT_GT(lo, 5.0f);
    EXPECT_LT(hi, 5.3f);
    EXPECT_LT(hi - lo, 0.05f);
    EXPECT_LT(fastest, 0.5f);
}

TEST_F(RopeTest, GrowingTheRestLengthThroughTheCursorLetsThePlayerFurther) {
    Walk(player);
    RunFor(3);
    ASSERT_LT(Reach(), 5.3f);
    const size_t before = rope->Points().size();
    // The hose unrolls at 10 units a second, as the player grows it.
    while (rope->RestLength() < 8) {
        cursor->ChangeLength(std::min(8.0f, rope->RestLength() + 10 * (1 / 60.0f)));
        Frame();
    }
    RunFor(3);
    EXPECT_EQ(rope->RestLength(), 8.0f);
    EXPECT_GT(Reach(), 8.0f);
    EXPECT_LT(Reach(), 8.3f);
    EXPECT_EQ(rope->Points().size(), 17u);  // 0.5 apart
    EXPECT_GT(rope->Points().size(), before);
}

TEST_F(RopeTest, WithinTheRestLengthThePlayerMovesFreely) {
    rope->restLength = 50;
    Rigidbody* free = Body("Free", {0.5f, 0.5f, 10});
    Walk(player);
    Walk(free);
    RunFor(2);
    EXPECT_NEAR(player->GetNode()->Position().x, free->GetNode()->Position().x, 1e-4f);
    EXPECT_GT(player->GetNode()->Position().x, 10.0f);
}

TEST_F(RopeTest, TheSlackRopeLiesOnTheGroundBetweenItsEnds) {
    rope->restLength = 10;
    player->GetNode()->SetPosition({4, 0.5f, 0});
    RunFor(2);
    const auto& p = rope->Points();
    ASSERT_EQ(p.size(), 21u);
    EXPECT_EQ(p.front(), hydrant->Position());
    EXPECT_EQ(p.back(), player->GetNode()->Position());
    float length = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        length += glm::distance(p[i - 1], p[i]);
        EXPECT_GE(p[i].y, rope->groundHeight + rope->radius - 1e-4f);
    }
    // The drawn hose is as long as the hose, not the straight distance.
    EXPECT_NEAR(length, 10.0f, 0.5f);
    EXPECT_NEAR(p[10].y, rope->radius, 0.05f);
}

// The game's hose pays out 30 units at once while the player stands a few
// steps from the hydrant: the slack must lie on the ground, not stand up in
// spikes as it would if the segments pushed apart when bunched.
TEST_F(RopeTest, ASlackRopeWithoutCompressionStiffnessStaysOnTheGround) {
    rope->compressionStiffness = 0;
    rope->segmentLength = 0.8f;
    player->GetNode()->SetPosition({3, 0.5f, 0});
    Frames(2);
    cursor->ChangeLength(30);
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        for (const Vec3& p : rope->Points()) highest = std::max(highest, p.y);
    }
    // Nothing rises above the higher of the two ends.
    EXPECT_LE(highest, 0.5f + 1e-3f);
    EXPECT_EQ(rope->Points().back(), player->GetNode()->Position());
}

TEST_F(RopeTest, ARopeWithoutAnAnchorWarnsOnceAndIdles) {
    rope->anchor = nullptr;
    Frames(10);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("Rope on 'Hose'"));
    EXPECT_TRUE(rope->Points().empty());
    cursor->ChangeLength(-1);
    EXPECT_EQ(rope->RestLength(), 5.0f);
}

}  // namespace
}  // namespace orrin::test
