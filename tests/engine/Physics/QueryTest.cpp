/*
 * Builds small scenes with simple geometry and checks sphere casts, raycasts and sphere overlaps
 * against distances that can be worked out by hand. The two shared fixtures place their colliders
 * and run one step in SetUp, so their tests query a world that has already been stepped. Layer
 * masks, trigger flags and enabled states then decide which colliders in reach are reported. A
 * second group gives the world colliders with unusable sizes or meshes and expects it to warn,
 * leave them out and still answer queries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Physics/CapsuleCollider.h"
#include "Physics/MeshCollider.h"
#include "Physics/Physics.h"
#include "PhysicsTestScene.h"

namespace orrin::test {
namespace {

constexpr int kTargets = 8;
constexpr int kProps = 9;

// A probe runs from the origin along +z past, in order: a prop on another
// layer (z 3), a switched-off target (z 2), the near target (z 5) and a far
// trigger target (z 10).
class SphereCastLine : public PhysicsTest {
protected:
    void SetUp() override {
        // Along z the near faces lie at 2.75 (Wall), 1.75 (Off), 4.5 (Near) and 9 (Far). A swept
        // sphere of radius 0.5 stops half a unit before each face, which gives the distances 2.25,
        // 1.25, 4.0 and 8.5 in the case table. Moving or resizing anything here changes that
        // table.
        wall = Box("Wall", {0, 0, 3}, {2, 2, 0.5f}, kProps);
        off = Box("Off", {0, 0, 2}, {2, 2, 0.5f}, kTargets);
        // Off stands in front of Near on the same layer, so only its disabled state lets a probe
        // with that mask get through to Near.
        off->SetEnabled(false);
        nearBox = Box("Near", {0, 0, 5}, {2, 2, 1}, kTargets);
        Node* f = MakeNode("Far");
        f->SetPosition({0, 0, 10});
        f->SetLayer(kTargets);
        far = f->AddComponent<SphereCollider>();
        far->SetRadius(1);
        far->SetTrigger(true);
        Step();
    }
    BoxCollider* wall = nullptr;
    BoxCollider* off = nullptr;
    BoxCollider* nearBox = nullptr;
    SphereCollider* far = nullptr;
};

// The single switch a case makes after the fixture's step and before its cast. Disabling a
// collider and deactivating its node are separate values because each must clear the way by
// itself.
enum class Change { None, EnableOff, DisableNear, DeactivateNear };

// One row of the filter table. The distance is how far the sphere's centre travels before contact,
// not the distance to the surface, and it is not compared when no hit is expected.
struct CastCase {
    const char* name;
    LayerMask mask;
    Change change;
    float maxDistance;
    bool hitTriggers;
    const char* expected;  // node name, or "" for no hit
    float distance;
};

class SphereCastCases : public SphereCastLine, public ::testing::WithParamInterface<CastCase> {};

// Applies the row's switch, casts a sphere of radius 0.5 along +z and compares the collider's node
// name and the distance with the row.
TEST_P(SphereCastCases, StopsAtTheFirstColliderThatPassesTheFilter) {
    const CastCase& c = GetParam();
    // No step between the change and the query: the switch must count at once.
    switch (c.change) {
        case Change::None:
            break;
        case Change::EnableOff:
            off->SetEnabled(true);
            break;
        case Change::DisableNear:
            nearBox->SetEnabled(false);
            break;
        case Change::DeactivateNear:
            nearBox->GetNode()->SetActive(false);
            break;
    }
    RaycastHit hit;
    const bool found =
        Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, c.maxDistance, c.mask, c.hitTriggers);
    if (std::string(c.expected).empty()) {
        // The message names the wrongly hit collider. It checks the pointer first, because a
        // failed expectation must not crash the test while printing.
        EXPECT_FALSE(found) << "hit " << (hit.collider ? hit.collider->NodeName() : "?");
        return;
    }
    // This has to be an ASSERT: the next line dereferences the collider, which a missed cast may
    // leave unset.
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->NodeName(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
}

// BothLayers expects Wall because 2.25 comes before Near's 4.0. ShortOfTheFirst ends at 3.9, just
// before the contact at 4.0. In TriggersLeftOut, Near is disabled and Off was never enabled, so
// the trigger Far is the only candidate left on the mask, and refusing triggers leaves nothing to
// hit.
INSTANTIATE_TEST_SUITE_P(
    Physics, SphereCastCases,
    ::testing::Values(
        CastCase{"FirstOnMask", LayerMask::Of({kTargets}), Change::None, 100, true, "Near", 4.0f},
        CastCase{"OtherLayerOnly", LayerMask::Of({kProps}), Change::None, 100, true, "Wall", 2.25f},
        CastCase{"BothLayers", LayerMask::Of({kTargets, kProps}), Change::None, 100, true, "Wall", 2.25f},
        CastCase{"SwitchedOnAgain", LayerMask::Of({kTargets}), Change::EnableOff, 100, true, "Off", 1.25f},
        CastCase{"SwitchedOffNoLongerBlocks", LayerMask::Of({kTargets}), Change::DisableNear, 100, true,
                 "Far", 8.5f},
        CastCase{"DeactivatedNodeNoLongerBlocks", LayerMask::Of({kTargets}), Change::DeactivateNear, 100,
                 true, "Far", 8.5f},
        CastCase{"TriggersLeftOut", LayerMask::Of({kTargets}), Change::DisableNear, 100, false, "", 0},
        CastCase{"ShortOfTheFirst", LayerMask::Of({kTargets}), Change::None, 3.9f, true, "", 0},
        CastCase{"EmptyMask", LayerMask{0}, Change::None, 100, true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SphereCastLine, ReportsPointNormalAndBody) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the cast must find the same contact as with a unit
    // vector. Contact is on Near's front face at z 4.5, and the normal points back towards the
    // probe. Near has no Rigidbody, so the hit's body is null.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 2}, hit, 100, LayerMask::Of({kTargets})));
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_EQ(hit.node(), nearBox->GetNode());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(SphereCastLine, RaycastStopsAtTheFirstOnTheMask) {
    RaycastHit hit;
    // The ray is offset by 0.5 in x and y but still within Near's half size of 1. A ray has no
    // radius, so it travels the full 4.5 to the face, where the sphere stopped at 4.0.
    ASSERT_TRUE(Physics::Raycast({0.5f, 0.5f, 0}, {0, 0, 1}, hit, 100, LayerMask::Of({kTargets})));
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(SphereCastLine, AColliderTouchingTheStartIsHitAtDistanceZero) {
    RaycastHit hit;
    // A sphere at z 4.8 with radius 0.5 covers 4.3 to 5.3 and so already overlaps Near, whose
    // front face is at 4.5. Such a start must count as a hit, not be passed over.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 4.8f}, 0.5f, {0, 0, 1}, hit, 100, LayerMask::Of({kTargets})));
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_NEAR(hit.distance, 0.0f, 1e-3f);
}

// The colliders of one body are told apart: the mask lets the probe through
// the body's near part and stops it on the far one.
TEST_F(PhysicsTest, CastsTellTheCollidersOfOneBodyApart) {
    // Back and the cart's own sphere are on the props layer and Front is on the targets layer, yet
    // all three belong to one body. A filter that looked only at the body could not separate them.
    Rigidbody* cart = Ball("Cart", {0, 0, 0}, 0.25f, kProps);
    auto* front = Box("Front", {2, 0, 0}, {1, 1, 1}, kTargets, cart->GetNode());
    auto* back = Box("Back", {-2, 0, 0}, {1, 1, 1}, kProps, cart->GetNode());
    Step();
    RaycastHit hit;
    // Front's face is at x 1.5 and the sphere's radius is 0.25, so its centre travels from -10 to
    // 1.25, which is 11.25. The hit names the child's collider but the parent's Rigidbody.
    ASSERT_TRUE(Physics::SphereCast({-10, 0, 0}, 0.25f, {1, 0, 0}, hit, 100, LayerMask::Of({kTargets})));
    EXPECT_EQ(hit.collider, front);
    EXPECT_EQ(hit.rigidbody, cart);
    EXPECT_NEAR(hit.distance, 11.25f, 0.02f);
    // With the mask reversed, the ray stops at Back's face at x -2.5, 7.5 from the start, before
    // it can reach the cart's sphere.
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit, 100, LayerMask::Of({kProps})));
    EXPECT_EQ(hit.collider, back);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

// Surrounds the origin with a body of two colliders (Truck and its child Ladder), a trigger, a box
// just out of reach and a box on another layer, so radius, mask and trigger flag can each change
// the result.
class OverlapTest : public PhysicsTest {
protected:
    void SetUp() override {
        truck = Ball("Truck", {0, 0, 0}, 0.5f, kTargets);
        body = truck->GetNode()->GetComponent<SphereCollider>();
        ladder = Box("Ladder", {1.2f, 0, 0}, {1, 1, 1}, kTargets, truck->GetNode());
        Node* f = MakeNode("Fire");
        f->SetPosition({-1.5f, 0, 0});
        f->SetLayer(kTargets);
        fire = f->AddComponent<SphereCollider>();
        fire->SetTrigger(true);
        post = Box("Post", {0, 0, 3}, {1, 1, 1}, kTargets);  // nearest face 2.5 away
        prop = Box("Prop", {0, -1.5f, 0}, {1, 1, 1}, kProps);
        Step();
    }
    Rigidbody* truck = nullptr;
    SphereCollider* body = nullptr;
    BoxCollider* ladder = nullptr;
    SphereCollider* fire = nullptr;
    BoxCollider* post = nullptr;
    BoxCollider* prop = nullptr;
};

// Checks both forms of the query, the one that fills a list and returns the count and the one that
// returns the list. Radius 2.0 misses Post, whose face is 2.5 away, and 2.6 reaches it. Order is
// not part of the contract, hence the unordered matchers.
TEST_F(OverlapTest, FindsEveryColliderOfABodyOnce) {
    std::vector<Collider*> hits;
    for (int round = 0; round < 2; ++round) {  // a reused list is cleared, not appended to
        EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.0f, hits, LayerMask::Of({kTargets})), 3);
        EXPECT_THAT(hits, ::testing::UnorderedElementsAre(body, ladder, fire));
    }
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 2.0f, LayerMask::Of({kTargets}), false),
                ::testing::UnorderedElementsAre(body, ladder));
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 2.0f, LayerMask::Of({kProps})),
                ::testing::UnorderedElementsAre(prop));
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 2.6f, LayerMask::Of({kTargets})),
                ::testing::UnorderedElementsAre(body, ladder, fire, post));
}

TEST_F(OverlapTest, FollowsTheBodyAndForgetsSwitchedOffColliders) {
    // Ladder is a child of the truck's node and must move along with it. Its near side is then 0.7
    // from the new centre, inside the radius of 1.0.
    truck->GetNode()->SetPosition({0, 0, 10});
    Step();  // the moved body is taken along in the step
    std::vector<Collider*> hits;
    Physics::OverlapSphere({0, 0, 10}, 1.0f, hits, LayerMask::Of({kTargets}));
    EXPECT_THAT(hits, ::testing::UnorderedElementsAre(body, ladder));
    // No step follows, so the disabled collider must drop out of the very next query. The last
    // query, at the old place, shows that Fire stayed and that the truck left nothing behind.
    ladder->SetEnabled(false);
    Physics::OverlapSphere({0, 0, 10}, 2.0f, hits, LayerMask::Of({kTargets}));
    EXPECT_THAT(hits, ::testing::UnorderedElementsAre(body));
    Physics::OverlapSphere({0, 0, 0}, 2.0f, hits, LayerMask::Of({kTargets}));
    EXPECT_THAT(hits, ::testing::UnorderedElementsAre(fire));
}

TEST_F(PhysicsTest, OverlapSeesMeshesBuiltAtRunTime) {
    Node* n = MakeNode("Kerb");
    n->SetPosition({5, 0, 0});
    auto* mesh = n->AddComponent<MeshCollider>();
    // A flat 2 by 2 square at y 0 made of two triangles that share the diagonal from corner 0 to
    // corner 2. Both are wound so that the cross product of their edges points up, towards the ray
    // below.
    mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    Step();
    // At height 0.3 a sphere of radius 0.5 dips through the surface; at 0.8 it stays 0.3 above it.
    EXPECT_THAT(Physics::OverlapSphere({5, 0.3f, 0}, 0.5f), ::testing::ElementsAre(mesh));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0.8f, 0}, 0.5f).empty());
    RaycastHit hit;
    // In the mesh's own space this ray lands at (0.5, 0.5), exactly on the shared diagonal, so it
    // also checks that nothing slips through the seam.
    ASSERT_TRUE(Physics::Raycast({5.5f, 3, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// A name for the test and a function that adds one unusable collider to the given node and returns
// it. It runs before the first step, so the world never sees a valid shape.
struct BadCollider {
    const char* name;
    std::function<Collider*(Node*)> build;
};

class BadColliders : public PhysicsTest, public ::testing::WithParamInterface<BadCollider> {};

// Good shows that one bad collider does not spoil the rest of the world. Two steps are taken so
// that a warning repeated each step would be counted twice and fail.
TEST_P(BadColliders, AreSkippedWithAWarningNamingTheNode) {
    Box("Good", {0, 0, 5}, {1, 1, 1});
    Node* n = MakeNode("Broken");
    Collider* bad = GetParam().build(n);
    Step(2);
    EXPECT_FALSE(bad->InWorld());
    int warnings = 0;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Warning && e.text.find("'Broken'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->NodeName(), "Good");
    // Good's nearest face is 4.5 away, so anything found here would be the broken collider.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
}

// NaN fails every ordered comparison, so a plain "size <= 0" test would let it pass. Infinity
// passes a "greater than zero" test. Both therefore need cases of their own.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Physics, BadColliders,
    ::testing::Values(BadCollider{"BoxZero",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<BoxCollider>();
                                      c->SetSize({0, 1, 1});
                                      return c;
                                  }},
                      BadCollider{"BoxNegative",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<BoxCollider>();
                                      c->SetSize({1, -1, 1});
                                      return c;
                                  }},
                      BadCollider{"BoxNaN",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<BoxCollider>();
                                      c->SetSize({1, 1, kNaN});
                                      return c;
                                  }},
                      BadCollider{"BoxFlattenedByScale",
                                  [](Node* n) {
                                      // The box keeps its default size; the node's zero y scale
                                      // alone makes it flat, so the size has to be judged after
                                      // scaling.
                                      n->SetLocalScale({1, 0, 1});
                                      return n->AddComponent<BoxCollider>();
                                  }},
                      BadCollider{"SphereZero",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<SphereCollider>();
                                      c->SetRadius(0);
                                      return c;
                                  }},
                      BadCollider{"SphereInfinite",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<SphereCollider>();
                                      c->SetRadius(kInf);
                                      return c;
                                  }},
                      BadCollider{"CapsuleNegativeHeight",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<CapsuleCollider>();
                                      c->SetHeight(-2);
                                      return c;
                                  }},
                      BadCollider{"MeshEmpty", [](Node* n) { return n->AddComponent<MeshCollider>(); }},
                      BadCollider{"MeshIndexOutOfRange",
                                  [](Node* n) {
                                      auto* c = n->AddComponent<MeshCollider>();
                                      // Three vertices allow indices 0 to 2, so index 3 is one
                                      // past the end.
                                      c->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
                                      return c;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A rejected collider is not given up for good: correcting its size is enough for a later step to
// take it in, without adding it again.
TEST_F(PhysicsTest, ARepairedColliderJoinsTheWorld) {
    auto* c = Box("Broken", {0, 0, 0}, {0, 0, 0});
    Step();
    EXPECT_FALSE(c->InWorld());
    c->SetSize({1, 1, 1});
    Step();
    EXPECT_TRUE(c->InWorld());
    EXPECT_THAT(Physics::OverlapSphere({0, 0, 0}, 0.1f), ::testing::ElementsAre(c));
}

}  // namespace
}  // namespace orrin::test
