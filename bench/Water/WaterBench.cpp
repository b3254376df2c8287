// The water stream's per-frame cost: the tube rebuild for a long stream next
// to a build that makes everything anew each call (the straightforward way,
// kept here as the reference the rebuild must match vertex for vertex), and
// a whole frame of a nozzle spraying a fire, with the heap allocations a
// steady frame makes (target: none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "GameTypes.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Gameplay/WaterThrower/PolygonOutline.h"
#include "Gameplay/WaterThrower/Stroke.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Render/MeshFilter.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"

namespace {

using namespace orrin;
using kestrel::Stroke;

struct Setup {
    Setup() {
        UseBenchFolder("ff-bench-water");
        Application::SetHeadless(true);
        Application::SetDataPath(FF_ASSETS_DIR);
        RegisterAllTypes(TypeRegistry::Global());
    }
};
const Setup setup;

constexpr int kSectionPoints = 12;
constexpr int kStreamPoints = 80;  // 40 units at 0.5

// A stream that sags and curls sideways, as a swinging nozzle leaves it.
std::vector<Vec3> StreamPoints(float phase) {
    std::vector<Vec3> out;
    for (int i = 0; i < kStreamPoints; ++i) {
        const float t = static_cast<float>(i) / (kStreamPoints - 1);
        out.push_back({2.0f * std::sin(3 * t + phase) * t, 1.5f - 3.0f * t * t, 40.0f * t});
    }
    return out;
}

Stroke* MakeStroke() {
    Node* n = Node::Create("Stream");
    n->AddComponent<MeshFilter>();
    Stroke* s = n->AddComponent<Stroke>();
    auto* outline = Node::Create("Section", n)->AddComponent<kestrel::PolygonOutline>();
    for (int i = 0; i < kSectionPoints; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSectionPoints;
        outline->points.push_back({0.15f * std::cos(a), 0.12f * std::sin(a)});
    }
    s->polygon = outline;
    s->curve = Curve({{0, 0.6f, 0, 1}, {0.3f, 1.0f, 0, 0}, {1, 1.6f, 1, 0}});
    s->noiseScale = 0.25f;
    s->Init();
    return s;
}

// The tube built the plain way: new arrays and a new mesh every call, every
// corner through TransformPoint.
std::shared_ptr<Mesh> CreateMeshAnew(Stroke& s, const std::vector<Vec3>& points) {
    const int N = static_cast<int>(points.size());
    const int S = static_cast<int>(s.segments.size());
    if (N < 2 || S < 2) return nullptr;
    std::vector<Vec3> vertices(4 * (N - 1) * S);
    std::vector<Vec3> normals(4 * (N - 1) * S);
    std::vector<Vec2> uvs(4 * (N - 1) * S);
    std::vector<int32_t> triangles(6 * S * (N - 1));
    Vec3 scale0 = Vec3(1.0f) * s.curve.Evaluate(0);
    for (int i = 0; i < N - 1; ++i) {
        const Vec3 forward = points[i + 1] - points[i];
        const Quat R = Math::LookRotation(forward, Vec3(0, 1, 0));
        const Vec3 scale = Vec3(1.0f) * s.curve.Evaluate(static_cast<float>(i) / static_cast<float>(N));
        const float w = s.noiseScale > 0
                            ? 1.0f + s.noiseScale * Math::PerlinNoise(Time::time + s.noiseFrequence * i, 0.0f)
                            : 1.0f;
        const Vec3 scale1 = scale * w;
        for (int j = 0; j < S; ++j) {
            const int k = (j + 1) % S;
            const int q = j + i * S;
            const Vec3 c0 = s.TransformPoint(points[i], R, scale0, s.segments[j]);
            const Vec3 c1 = s.TransformPoint(points[i + 1], R, scale1, s.segments[j]);
            const Vec3 c2 = s.TransformPoint(points[i + 1], R, scale1, s.segments[k]);
            const Vec3 c3 = s.TransformPoint(points[i], R, scale0, s.segments[k]);
            vertices[4 * q] = c0;
            vertices[4 * q + 1] = c1;
            vertices[4 * q + 2] = c2;
            vertices[4 * q + 3] = c3;
            const float fS = static_cast<float>(S), fL = static_cast<float>(N - 1);
            uvs[4 * q] = Vec2(static_cast<float>(j) / fS, static_cast<float>(i) / fL);
            uvs[4 * q + 1] = Vec2(static_cast<float>(j) / fS, static_cast<float>(i + 1) / fL);
            uvs[4 * q + 2] = Vec2(static_cast<float>(j + 1) / fS, static_cast<float>(i + 1) / fL);
            uvs[4 * q + 3] = Vec2(static_cast<float>(j + 1) / fS, static_cast<float>(i) / fL);
            const Vec3 normal = glm::cross(Math::Normalize(forward), Math::Normalize(c3 - c0));
            for (int c = 0; c < 4; ++c) normals[4 * q + c] = normal;
            const int t[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3};
            for (int c = 0; c < 6; ++c) triangles[6 * q + c] = t[c];
        }
        scale0 = scale1;
    }
    auto mesh = std::make_shared<Mesh>("Stroke");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    return mesh;
}

bool SameMesh(const Mesh& a, const Mesh& b) {
    return a.Vertices() == b.Vertices() && a.Normals() == b.Normals() && a.UVs() == b.UVs() &&
           a.Indices() == b.Indices();
}

void BM_StrokeCreateMesh(benchmark::State& state) {
    Engine e;
    e.Tick(0.37);  // a time away from zero, so the wobble is not flat
    Stroke* s = MakeStroke();
    const std::vector<Vec3> points = StreamPoints(0.3f);
    s->CreateMesh(points);
    const auto reference = CreateMeshAnew(*s, points);
    if (!SameMesh(*s->mesh, *reference)) {
        state.SkipWithError("the rebuild differs from the reference build");
        return;
    }
    const long before = AllocationCount();
    long calls = 0;
    for (auto _ : state) {
        s->CreateMesh(points);
        benchmark::DoNotOptimize(s->mesh->Vertices().data());
        ++calls;
    }
    state.counters["allocs/call"] = AllocationsPer(before, calls);
    state.counters["vertices"] = s->mesh->VertexCount();
}
BENCHMARK(BM_StrokeCreateMesh);

void BM_StrokeCreateMeshAnew(benchmark::State& state) {
    Engine e;
    e.Tick(0.37);
    Stroke* s = MakeStroke();
    const std::vector<Vec3> points = StreamPoints(0.3f);
    std::shared_ptr<Mesh> shown;
    const long before = AllocationCount();
    long calls = 0;
    for (auto _ : state) {
        shown = CreateMeshAnew(*s, points);
        benchmark::DoNotOptimize(shown->Vertices().data());
        ++calls;
    }
    state.counters["allocs/call"] = AllocationsPer(before, calls);
}
BENCHMARK(BM_StrokeCreateMeshAnew);

// Swings the nozzle to and fro and keeps spraying the fire in front of it.
struct Sprayer : Behaviour {
    kestrel::WaterThrower* thrower = nullptr;
    Node* fire = nullptr;
    void OnUpdate() override {
        GetNode()->SetRotation(Math::Euler(0, 2 * std::sin(2 * Time::time), 0));
        thrower->Throw(fire, 6);
    }
};

// One frame of a nozzle spraying a fire 40 units ahead: the stream at its
// longest (80 tracking points, a 12-sided tube), the overlap query, the
// fire's four particle systems, the water loop.
void BM_SprayingFrame(benchmark::State& state) {
    Engine e;
    auto fireTemplate = Resources::Load<NodeTemplate>("Fire/Fire");
    if (!fireTemplate) {
        state.SkipWithError("no Fire/Fire template");
        return;
    }
    Node* fire = Instantiate(*fireTemplate, nullptr);
    fire->SetPosition({0, -0.9f, 39.75f});
    fire->GetComponent<kestrel::Fire>()->deadTime = 1e5f;  // burns for the whole run

    Node* nozzle = Node::Create("Nozzle");
    nozzle->SetActive(false);
    Node* tip = Node::Create("Tip", nozzle);
    tip->SetLocalPosition({0, 0, 0.25f});
    Stroke* stroke = MakeStroke();
    stroke->GetNode()->SetParent(nozzle, false);
    auto* thrower = nozzle->AddComponent<kestrel::WaterThrower>();
    thrower->stroke = stroke;
    thrower->startPoint = tip;
    thrower->throwMask = LayerMask::Of({fire->GetLayer()});
    thrower->dropCurve = Curve::Linear(0, 0, 1, -1.5f);
    thrower->hitFX = Node::Create("Splash");
    auto* source = nozzle->AddComponent<AudioSource>();
    source->clip = Resources::Load<AudioClip>("Sounds/water");
    source->loop = true;
    source->volume = 0.05f;
    auto* sprayer = nozzle->AddComponent<Sprayer>();
    sprayer->thrower = thrower;
    sprayer->fire = fire;
    nozzle->SetActive(true);
    thrower->SetEnable(true);

    for (int i = 0; i < 240; ++i) e.Tick(1.0 / 60);  // the stream reaches its length
    if (thrower->particleCount != kStreamPoints || fire->GetComponent<kestrel::Fire>()->volume >= 1) {
        state.SkipWithError("the stream does not reach the fire");
        return;
    }
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        e.Tick(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
}
BENCHMARK(BM_SprayingFrame);

}  // namespace

BENCHMARK_MAIN();
