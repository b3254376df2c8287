#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Gameplay/Scripts/HoseRenderer.h"
#include "Kits/Rope.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "engine/Render/AllocationCounter.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

// Distance from p to the polyline.
float ToPolyline(const Vec3& p, const std::vector<Vec3>& line) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a = line[i], ab = line[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

// A hose on the ground from a post to a point 6 units away, with slack, its
// node away from the origin so the tube must be built in the node's space.
class HoseRendererTest : public GameTest {
protected:
    void SetUp() override {
        post = MakeNode("Post");
        post->SetPosition({0, 0.5f, 0});
        end = MakeNode("End");
        end->SetPosition({6, 1.0f, 0});
        hose = MakeNode("Hose");
        hose->SetPosition({5, 0, -3});
        hose->AddComponent<MeshFilter>();
        hose->AddComponent<MeshRenderer>();
        rope = hose->AddComponent<Rope>();
        rope->anchor = post;
        rope->attachment = end;
        rope->restLength = 9;
        rope->segmentLength = 0.8f;
        rope->compressionStiffness = 0;
        drawn = hose->AddComponent<HoseRenderer>();
    }
    Node *post = nullptr, *end = nullptr, *hose = nullptr;
    Rope* rope = nullptr;
    HoseRenderer* drawn = nullptr;
};

TEST_F(HoseRendererTest, TheTubeRunsRoundTheRopeAboveTheGroundInTheNodesSpace) {
    RunFor(1.0f);
    const Mesh* mesh = drawn->TubeMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->IsEmpty());
    EXPECT_EQ(hose->GetComponent<MeshFilter>()->mesh.get(), mesh);
    const std::vector<Vec3>& points = rope->Points();
    ASSERT_GE(points.size(), 3u);
    // Every ring has sides + 1 vertices; between two rope points there are
    // `subdivisions` rings, except where points lie on top of each other.
    EXPECT_EQ(mesh->VertexCount() % (drawn->sides + 1), 0);
    EXPECT_GT(mesh->VertexCount(), static_cast<int>(points.size()) * (drawn->sides + 1));
    float lowest = 1e9f, farthest = 0;
    for (const Vec3& v : mesh->Vertices()) {
        const Vec3 world = hose->TransformPoint(v);
        lowest = std::min(lowest, world.y);
        farthest = std::max(farthest, ToPolyline(world, points));
    }
    // Round the rope, never through the floor below its centre line.
    EXPECT_GE(lowest, rope->groundHeight - 1e-3f);
    EXPECT_LT(farthest, rope->radius + 0.15f);
}

TEST_F(HoseRendererTest, AWarmHoseIsRebuiltWithoutAllocating) {
    RunFor(0.5f);
    drawn->TubeMesh();  // the first build sizes the mesh
    long allocations = 0;
    for (int i = 0; i < 30; ++i) {
        end->SetPosition({6 + 0.05f * static_cast<float>(i), 1.0f, 0.1f * static_cast<float>(i % 5)});
        Frame();
        StartCountingAllocations();
        drawn->OnLateUpdate();
        drawn->TubeMesh();  // headless the tube is built here
        allocations += StopCountingAllocations();
    }
    EXPECT_EQ(allocations, 0);
}

// What the renderer draws is the filter's mesh: in a window every frame must
// leave it built round the rope as it is; headless it waits until asked.
TEST_F(HoseRendererTest, TheWindowDrawsTheTubeOfEveryFrameHeadlessItIsBuiltWhenAsked) {
    const Mesh* filtered = nullptr;
    RunFor(0.5f);
    filtered = hose->GetComponent<MeshFilter>()->mesh.get();
    ASSERT_NE(filtered, nullptr);
    EXPECT_TRUE(filtered->IsEmpty()) << "headless frames built the tube nobody draws";
    EXPECT_FALSE(drawn->TubeMesh()->IsEmpty());

    Application::SetHeadless(false);
    for (int i = 0; i < 10; ++i) {
        end->SetPosition({6 + 0.3f * static_cast<float>(i), 1.0f, 0.5f});
        Frame();
        ASSERT_FALSE(filtered->IsEmpty());
        float farthest = 0;
        for (const Vec3& v : filtered->Vertices())
            farthest = std::max(farthest, ToPolyline(hose->TransformPoint(v), rope->Points()));
        EXPECT_LT(farthest, rope->radius + 0.15f) << "frame " << i << " drew a tube the rope has left";
    }
    Application::SetHeadless(true);
}

TEST_F(HoseRendererTest, WithoutARopeItWarnsOnceAndDrawsNothing) {
    Node* lone = MakeNode("Lone");
    lone->AddComponent<MeshFilter>();
    auto* r = lone->AddComponent<HoseRenderer>();
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("HoseRenderer: no rope"));
    ASSERT_NE(r->TubeMesh(), nullptr);
    EXPECT_TRUE(r->TubeMesh()->IsEmpty());
}

}  // namespace
}  // namespace orrin::test
