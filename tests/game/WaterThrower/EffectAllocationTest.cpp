// The fire and stream effects as a window draws them: once a first fire
// has burned, been sprayed and gone out, doing it all again to another fire
// (flames, the stream's droplets and foam, a wet patch coming and drying,
// the puff, the burnt patch) allocates nothing, in the effects' code or in
// the render system's handling of what they draw.
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Application.h"
#include "Gameplay/WaterThrower/FireLook.h"
#include "Gameplay/WaterThrower/StreamLook.h"
#include "Render/Camera.h"
#include "Render/MeshRenderer.h"
#include "Render/RenderSystem.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "WaterTestScene.h"
#include "engine/Render/AllocationCounter.h"

namespace orrin::test {
namespace {

class EffectAllocations : public WaterTest {
protected:
    // Drawn as in a window: the effects only build their render data then.
    void SetUp() override {
        Application::SetHeadless(false);
        Application::SetScreen(540, 960, 160);
        WaterTest::SetUp();
    }
    void TearDown() override { Application::SetHeadless(true); }

    void ConfigureThrower() override {
        nozzle->SetPosition({0, 1, 0});
        stroke->GetNode()->AddComponent<MeshRenderer>()->material = Resources::Load<Material>("Water/Stream");
    }

    Node* PlaceFire(float z) {
        auto tmpl = Resources::Load<NodeTemplate>("Fire/Fire");
        EXPECT_TRUE(tmpl);
        Node* n = Instantiate(*tmpl, nullptr);
        n->SetPosition({0, 0, z});
        return n;
    }

    // A frame, then the cameras drawn as the window's frame does.
    void Step() {
        Frame();
        RenderSystem::Get().Render();
        billboards = std::max(billboards, RenderSystem::Get().Stats().billboards);
    }

    // Spray the fire out, keep spraying a moment, then let everything settle.
    void SprayOut(Node* fireNode) {
        auto* fire = fireNode->GetComponent<kestrel::Fire>();
        nozzle->SetForward(Math::Normalize(fireNode->Position() - nozzle->Position()));
        for (int i = 0; i < 300 && !fire->EmptyFire(); ++i) {
            thrower->Throw(fireNode, 6);
            Step();
            if (look->Landed()) landedFrames++;
            if (look->droplets->ParticleCount() > 0) dropletFrames++;
        }
        for (int i = 0; i < 20; ++i) {
            thrower->Throw(fireNode, 6);
            Step();
        }
        for (int i = 0; i < 240; ++i) Step();  // the stream pulls back, the patch dries, the steam rises away
    }

    kestrel::StreamLook* look = nullptr;
    int landedFrames = 0, dropletFrames = 0, billboards = 0;
};

TEST_F(EffectAllocations, SprayingASecondFireOutAllocatesNothing) {
    Node* cam = MakeNode("Camera");
    cam->SetPosition({0, 10, -6});
    cam->SetForward(Math::Normalize(Vec3(0, -10, 14)));
    cam->AddComponent<Camera>();
    Node* fx = MakeNode("StreamFX");
    fx->SetActive(false);
    look = fx->AddComponent<kestrel::StreamLook>();
    look->thrower = thrower;
    look->tube = stroke->GetNode()->GetComponent<MeshRenderer>();
    look->puddlePrefab = Resources::Load<NodeTemplate>("Water/Puddle");
    Node* drops = MakeNode("Droplets", fx);
    look->droplets = drops->AddComponent<BillboardRenderer>();
    fx->SetActive(true);
    Node* first = PlaceFire(8);
    Node* second = PlaceFire(5);
    Node* third = PlaceFire(11);  // burns throughout
    thrower->SetEnable(true);
    for (int i = 0; i < 5; ++i) Step();

    SprayOut(first);
    ASSERT_TRUE(first->GetComponent<kestrel::Fire>()->EmptyFire());
    ASSERT_GT(landedFrames, 10) << "the stream never landed";
    ASSERT_GT(dropletFrames, 10) << "no droplets were drawn";
    landedFrames = dropletFrames = billboards = 0;

    StartCountingAllocations();
    SprayOut(second);
    const long allocations = StopCountingAllocations();
    EXPECT_EQ(allocations, 0);

    // And it did all of it this time too.
    auto* look2 = second->GetComponent<kestrel::FireLook>();
    EXPECT_TRUE(second->GetComponent<kestrel::Fire>()->EmptyFire());
    EXPECT_EQ(look2->Puffs(), 1);
    EXPECT_TRUE(look2->scorch->Enabled());
    EXPECT_GT(landedFrames, 10);
    EXPECT_GT(dropletFrames, 10);
    EXPECT_EQ(third->GetComponent<kestrel::FireLook>()->tongues->ParticleCount(),
              kestrel::FireLook::kMaxTongues);
    EXPECT_GT(billboards, kestrel::FireLook::kMaxTongues) << "the camera saw no effects";
}

}  // namespace
}  // namespace orrin::test
