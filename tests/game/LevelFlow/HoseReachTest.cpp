/*
 * Tests the ring on the ground that shows how far the hose reaches. A table covers the rule for
 * when it appears, and the fixture ties a hydrant, a tank, a rope and a ring together to test the
 * fade, the mesh and the allocations. Moving the tank drives everything: past 24 of the 30 units
 * the ring fades in, nearer it fades out. The tests start headless, and those that need a mesh
 * switch that off first.
 */
#include <gtest/gtest.h>

#include "Core/Application.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/HoseReach.h"
#include "Kits/Rope.h"
#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "engine/Render/AllocationCounter.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

struct ReachRow {
    float distance, restLength, fullLength;
    bool shown;
};

class HoseReachNearEnd : public ::testing::TestWithParam<ReachRow> {};

TEST_P(HoseReachNearEnd, ShowsBeyondEightyPerCentOfAGrownHose) {
    const ReachRow& r = GetParam();
    // The threshold itself counts: 0.8 × 30 = 24 shows and 23.9 does not. For 35 it is 28, so 27
    // stays hidden. A tank 19 out on a hose of 20 is past 80 % of the current length, yet hidden
    // because the hose still grows to 30.
    EXPECT_EQ(HoseReach::NearEnd(r.distance, r.restLength, r.fullLength, 0.8f), r.shown)
        << r.distance << " out on a hose of " << r.restLength << " growing to " << r.fullLength;
}

INSTANTIATE_TEST_SUITE_P(Hoses, HoseReachNearEnd,
                         ::testing::Values(ReachRow{5, 30, 30, false}, ReachRow{23.9f, 30, 30, false},
                                           ReachRow{24, 30, 30, true}, ReachRow{31, 30, 30, true},
                                           // An upgraded hose: its own 80 %.
                                           ReachRow{27, 35, 35, false}, ReachRow{28.5f, 35, 35, true},
                                           // Still paying out at the start of a level.
                                           ReachRow{19, 20, 30, false}, ReachRow{0, 0, 30, false}));

// A hydrant at the origin, a hose of 30 tied to a tank, and the ring.
class HoseReachRing : public GameTest {
public:
    HoseReachRing() {
        world().BeginConstruction();
        Node* hydrant = MakeNode("Hydrant");
        tank = MakeNode("Tank");
        // Five units out along the ground, well under 24, so the ring starts hidden.
        tank->SetPosition({0, 1, 5});
        Node* hose = MakeNode("Hose");
        rope = hose->AddComponent<Rope>();
        rope->anchor = hydrant;
        rope->attachment = tank;
        rope->restLength = 30;
        Node* ring = MakeNode("HoseReach");
        filter = ring->AddComponent<MeshFilter>();
        renderer = ring->AddComponent<MeshRenderer>();
        renderer->material = std::make_shared<Material>("Reach");
        reach = ring->AddComponent<HoseReach>();
        reach->rope = rope;
        world().EndConstruction();
        // The hooks wait until the rope, its ends and the material are linked, so that no
        // component starts half set up.
        for (auto& r : world().ActiveScene()->Roots()) world().RunCreationHooks(r.get());
        Frame();
    }
    // The headless flag is application-wide. Restoring it here also covers a test that stops early
    // at a failed ASSERT, so the next one does not start in window mode.
    ~HoseReachRing() override { Application::SetHeadless(true); }

    Node* tank = nullptr;
    Rope* rope = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
    HoseReach* reach = nullptr;
};

TEST_F(HoseReachRing, FadesInNearTheEndAndOutAgainAndHeadlessBuildsNoMesh) {
    EXPECT_EQ(reach->Fade(), 0.0f);
    // Height does not count: the tank is a metre up, the ring is on the ground.
    tank->SetPosition({0, 1, 25});
    Frame(0.1f);
    const float partway = reach->Fade();
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f) << "fades in, does not pop";
    // With the frame above this makes 0.5 s of fading, enough to reach full.
    RunFor(0.4f, 0.1f);
    EXPECT_FLOAT_EQ(reach->Fade(), 1.0f);
    // The ring marks the hose's full length, not the tank's present distance of 25.
    EXPECT_FLOAT_EQ(reach->Radius(), 30.0f);
    EXPECT_EQ(filter->mesh, nullptr) << "headless: no mesh";
    EXPECT_FALSE(renderer->Enabled()) << "headless: nothing drawn";
    tank->SetPosition({0, 1, 10});
    RunFor(0.4f, 0.1f);
    EXPECT_FLOAT_EQ(reach->Fade(), 0.0f);
}

TEST_F(HoseReachRing, InAWindowTheRingLiesAtTheReachAndIsOnlyDrawnWhileShown) {
    Application::SetHeadless(false);
    rope->GetNode()->SetPosition({0, 0, 0});
    // Off the axis on purpose: √(3² + 26²) ≈ 26.2, past 24 along the ground.
    tank->SetPosition({3, 1, 26});
    RunFor(0.5f, 0.1f);
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_TRUE(renderer->Enabled());
    // Opposite extremes, so the first vertex replaces both.
    float nearest = 1e9f, farthest = 0;
    for (const Vec3& v : filter->mesh->Vertices()) {
        const float r = glm::length(Vec2(v.x, v.z));
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        EXPECT_EQ(v.y, 0.0f);
    }
    // The band straddles the reach, half its width inside 30 and half outside.
    EXPECT_NEAR(nearest, 30 - reach->width / 2, 1e-3f);
    EXPECT_NEAR(farthest, 30 + reach->width / 2, 1e-3f);
    Material* m = renderer->InstanceMaterial();
    EXPECT_NEAR(m->color.a, reach->opacity, 1e-4f);
    tank->SetPosition({0, 1, 4});
    RunFor(0.5f, 0.1f);
    EXPECT_FALSE(renderer->Enabled()) << "faded out: not drawn";
}

TEST_F(HoseReachRing, AWarmRingFadesWithoutAllocating) {
    Application::SetHeadless(false);
    tank->SetPosition({0, 1, 26});
    RunFor(0.5f, 0.1f);  // built and shown
    long allocations = 0;
    int hidden = 0;
    // Six blocks of ten frames, alternating 26 and 10 units out. Each block lasts 10 × 0.05 = 0.5
    // s, longer than the 0.4 s in which the ring faded out fully above.
    for (int i = 0; i < 60; ++i) {
        // In and out across the threshold, fading both ways and hiding
        // fully in between.
        tank->SetPosition({0, 1, (i / 10) % 2 ? 10.0f : 26.0f});
        // Set by hand because OnLateUpdate is called directly; a whole Frame() would count the
        // allocations of other components too.
        Time::deltaTime = 0.05f;
        StartCountingAllocations();
        reach->OnLateUpdate();
        allocations += StopCountingAllocations();
        if (!renderer->Enabled()) ++hidden;
    }
    // Guards the check below, which a ring that never hid could pass without testing the way back.
    EXPECT_GT(hidden, 0) << "the loop hid the ring and showed it again";
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace orrin::test
