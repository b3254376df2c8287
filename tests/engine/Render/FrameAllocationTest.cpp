/*
 * Builds a scene without a window, then runs the same per-frame work through a warm-up and a
 * counted stretch. Each frame rewrites the particle and hose data in place, hands it to the scene
 * and renders. The statistics read at the end show that the counted frames really drew something.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "Core/Application.h"
#include "Render/BillboardRenderer.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/Primitives.h"
#include "Render/RenderSystem.h"
#include "Render/TubeBuilder.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

class FrameAllocations : public HeadlessTest {};

// Drawing a warmed-up scene (renderers, a shadow-casting sun, particles that
// move, a hose rebuilt every frame with no more points) allocates nothing.
TEST_F(FrameAllocations, RenderingAWarmSceneAllocatesNothing) {
    Application::SetScreen(540, 960, 160);
    MakeNode("Camera")->AddComponent<Camera>();
    Node* sun = MakeNode("Sun");
    sun->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>();
    auto mat = std::make_shared<Material>();
    auto glass = std::make_shared<Material>();
    glass->blend = BlendMode::Alpha;
    // Every fifth box is see-through, 10 of the 50, so both opaque and blended drawing are
    // exercised.
    for (int i = 0; i < 50; ++i) {
        Node* n = MakeNode("Box");
        n->SetPosition(Vec3(static_cast<float>(i % 7) - 3.0f, 0, 5.0f + static_cast<float>(i)));
        n->AddComponent<MeshFilter>()->mesh = Primitives::Shared(PrimitiveType::Cube);
        n->AddComponent<MeshRenderer>()->material = i % 5 == 0 ? glass : mat;
    }
    auto hose = std::make_shared<Mesh>("Hose");
    hose->MarkDynamic();
    Node* hn = MakeNode("Hose");
    hn->AddComponent<MeshFilter>()->mesh = hose;
    hn->AddComponent<MeshRenderer>()->material = mat;
    auto* smoke = MakeNode("Smoke")->AddComponent<BillboardRenderer>();
    // Sized once out here, so the frame function only overwrites elements and adds no allocation
    // of its own to the count.
    std::vector<Vec3> particles(200), rope(30);

    RenderSystem& rs = RenderSystem::Get();
    auto frame = [&](int f) {
        for (size_t i = 0; i < particles.size(); ++i)
            particles[i] = Vec3(std::sin(static_cast<float>(i + f)), 1, 5 + static_cast<float>((i * 7 + f) % 40));
        for (size_t i = 0; i < rope.size(); ++i) rope[i] = Vec3(0.1f * static_cast<float>(f % 3), 0, static_cast<float>(i));
        smoke->SetParticles({particles, {}, {}, {}});
        // The hose uses 30, 29, 28 or 27 points in turn, so its mesh changes size but never
        // outgrows that of frame 0.
        BuildTube(std::span<const Vec3>(rope.data(), rope.size() - static_cast<size_t>(f % 4)), 0.05f, 8, *hose);
        rs.Render();
    };
    // Five frames take f % 4 through all its values, so every hose length has been built before
    // counting starts.
    for (int f = 0; f < 5; ++f) frame(f);
    StartCountingAllocations();
    for (int f = 5; f < 30; ++f) frame(f);
    EXPECT_EQ(StopCountingAllocations(), 0);
    // A frame that drew nothing would also allocate nothing, so these two checks keep the zero
    // above meaningful.
    EXPECT_GT(rs.Stats().drawn, 40);
    EXPECT_EQ(rs.Stats().billboards, 200);
}

}  // namespace
}  // namespace orrin::test
