// How long a path object takes to rebuild its mesh and collision boxes after an
// edit: a 10-segment path (about 100 m) with a 200-vertex template 1 m long,
// about 100 copies and 20,000 vertices. Editing stays interactive while a
// rebuild takes well under a frame; the target is 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"
#include "Physics/PhysicsWorld.h"
#include "Physics/RaycastHit.h"
#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Runtime/Engine.h"

namespace {

using namespace orrin;

// A closed tube of 10 rings x 20 vertices, 1 m long along z.
std::shared_ptr<Mesh> TwoHundredVertexTemplate() {
    constexpr int kRings = 10, kSides = 20;
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSides;
            const Vec3 n(std::cos(a), std::sin(a), 0.0f);
            vertices.push_back(Vec3(0.3f * n.x, 0.3f + 0.3f * n.y, static_cast<float>(r) / (kRings - 1)));
            normals.push_back(n);
            uvs.push_back(Vec2(static_cast<float>(s) / kSides, static_cast<float>(r) / (kRings - 1)));
        }
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            const uint32_t a = r * kSides + s, b = r * kSides + (s + 1) % kSides;
            indices.insert(indices.end(), {a, a + kSides, b, b, a + kSides, b + kSides});
        }
    auto mesh = std::make_shared<Mesh>("Tube");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(indices);
    return mesh;
}

struct Scene {
    Scene() {
        Application::SetHeadless(true);
        Log::SetQuiet(true);
        node = Node::Create("Path");
        path = node->AddComponent<PathObject>();
        // Ten segments weaving left and right, about 10 m each.
        Bezier& b = *path->bezier;
        b.points = {Vec3(0, 0, 0), Vec3(3, 0, 3), Vec3(-3, 0, 7), Vec3(0, 0, 10)};
        for (int s = 1; s < 10; ++s) {
            b.AddSegment();
            const float side = (s % 2 == 0) ? 3.0f : -3.0f;
            b.points[3 * s + 2] = Vec3(side, 0, 10.0f * s + 7);
            b.points[3 * s + 3] = Vec3(0, 0, 10.0f * (s + 1));
        }
        path->mesh = TwoHundredVertexTemplate();
        path->material = std::make_shared<Material>();
        path->UpdateNewMesh();
    }
    Engine engine;
    Node* node = nullptr;
    PathObject* path = nullptr;
};

void BM_PathRebuild(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.path->UpdateMesh();
        benchmark::DoNotOptimize(scene.path->VertCount);
    }
    state.counters["copies"] = static_cast<double>(scene.path->bezier->NumMeshes);
    state.counters["vertices"] = static_cast<double>(scene.path->VertCount);
}
BENCHMARK(BM_PathRebuild)->Unit(benchmark::kMillisecond);

// The same rebuild with the physics world taking in the new boxes at once
// (it would otherwise do so at its next step).
void BM_PathRebuildWithPhysics(benchmark::State& state) {
    Scene scene;
    RaycastHit hit;
    for (auto _ : state) {
        scene.path->UpdateMesh();
        benchmark::DoNotOptimize(
            PhysicsWorld::Get().Raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), hit, 10, LayerMask::Everything()));
    }
}
BENCHMARK(BM_PathRebuildWithPhysics)->Unit(benchmark::kMillisecond);

// Reading the template again (an axis change) and rebuilding.
void BM_PathNewTemplate(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.path->UpdateNewMesh();
}
BENCHMARK(BM_PathNewTemplate)->Unit(benchmark::kMillisecond);

void BM_ReferenceLengths(benchmark::State& state) {
    Scene scene;
    std::vector<std::vector<float>> tables;
    for (auto _ : state) {
        scene.path->bezier->ReferenceLengths(tables);
        benchmark::DoNotOptimize(tables.back().back());
    }
}
BENCHMARK(BM_ReferenceLengths)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
