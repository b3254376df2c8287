// Median frame time of a level-sized scene: ~300 lit meshes with soft
// shadows and fog, 1000 particle billboards (flames added, smoke blended)
// and a hose rebuilt every frame, at 540 x 960. Each iteration is a whole
// window frame: events, tick, drawing, present and swap. Skips when no
// virtual display can be started.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Render/BillboardRenderer.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/Primitives.h"
#include "Render/RenderSettings.h"
#include "Render/RenderSystem.h"
#include "Render/TubeBuilder.h"
#include "Render/WindowDriver.h"
#include "Runtime/Engine.h"
#include "XvfbDisplay.h"

namespace {

using namespace orrin;

// Moves particles and the hose every frame, as the game's systems will.
struct Motion : Behaviour {
    std::vector<BillboardRenderer*> fires;
    // Runs parallel to fires: origins[f] holds the start points of fires[f], so both must be
    // filled together.
    std::vector<std::vector<Vec3>> origins;
    // Refilled for each fire in turn; it keeps its capacity, so after the first frame resizing
    // needs no new memory.
    std::vector<Vec3> scratch;
    std::vector<float> sizes;
    std::vector<Color> colors;
    // The same mesh hangs on the hose's MeshFilter, so rebuilding it in place changes what is
    // drawn.
    std::shared_ptr<Mesh> hose;
    std::vector<Vec3> rope;
    Node* camera = nullptr;
    float t = 0;
    void OnUpdate() override {
        // A fixed step instead of measured time: frame n shows the same picture however fast the
        // machine is.
        t += 1.0f / 60.0f;
        for (size_t f = 0; f < fires.size(); ++f) {
            const auto& o = origins[f];
            scratch.resize(o.size());
            for (size_t i = 0; i < o.size(); ++i) {
                // life runs from 0 to 1 every 1.25 s, and the index offset spreads the particles
                // along the rise. At t = 1, particle 2 has 0.8 + 0.274 = 1.074, which wraps to
                // 0.074 and a height of 0.22 above its origin.
                float life = std::fmod(t * 0.8f + static_cast<float>(i) * 0.137f, 1.0f);
                scratch[i] = o[i] + Vec3(0.2f * std::sin(t * 3 + static_cast<float>(i)), life * 3.0f, 0);
            }
            fires[f]->SetParticles({scratch, sizes, colors, {}});
        }
        for (size_t i = 0; i < rope.size(); ++i)
            rope[i] = Vec3(std::sin(t + static_cast<float>(i) * 0.2f) * 2.0f, 0.08f, -8.0f + static_cast<float>(i) * 0.5f);
        BuildTube(rope, 0.08f, 8, *hose);
        camera->SetPosition(Vec3(std::sin(t * 0.3f) * 3.0f, 9, -14));
    }
};

// Only the shadows and the sample count vary between runs; everything else is fixed, so the
// argument sets can be compared with each other.
void BuildScene(Engine& engine, LightShadows shadows, int samples) {
    RenderSettings& rs = engine.GetSystem<RenderSystem>().Settings();
    rs.fog = true;
    rs.fogStartDistance = 20;
    rs.fogEndDistance = 70;
    // Fog takes the horizon's colour so that distant meshes fade into the sky instead of standing
    // out against it.
    rs.fogColor = rs.skyHorizonColor;
    rs.antiAliasing = samples;

    Node* cam = Node::Create("Main Camera");
    cam->SetEulerAngles(Vec3(35, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 80;
    Node* sun = Node::Create("Sun");
    sun->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>()->shadows = shadows;

    // Every call makes a new material. The 300 meshes therefore pick from a palette of five made
    // once, rather than calling this for each mesh.
    auto material = [](Color c, bool flat) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->flatShading = flat;
        return m;
    };
    auto add = [](PrimitiveType type, const Vec3& pos, const Vec3& scale, std::shared_ptr<Material> m) {
        Node* n = Node::Create(Primitives::Name(type));
        n->SetPosition(pos);
        n->SetLocalScale(scale);
        n->AddComponent<MeshFilter>()->mesh = Primitives::Shared(type);
        n->AddComponent<MeshRenderer>()->material = std::move(m);
        return n;
    };
    add(PrimitiveType::Plane, Vec3(0.0f), Vec3(8, 1, 8), material({0.62f, 0.82f, 0.52f, 1}, false));
    const std::vector<std::shared_ptr<Material>> palette{
        material({0.95f, 0.55f, 0.45f, 1}, true), material({0.98f, 0.85f, 0.60f, 1}, true),
        material({0.60f, 0.75f, 0.95f, 1}, true), material({0.36f, 0.68f, 0.40f, 1}, true),
        material({0.85f, 0.85f, 0.82f, 1}, false)};
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Cube, PrimitiveType::Cylinder,
                                   PrimitiveType::Sphere, PrimitiveType::Cone, PrimitiveType::Capsule};
    // A fixed seed keeps the layout, and so the drawing load, the same from run to run.
    Random::InitState(7);
    for (int i = 0; i < 300; ++i) {
        // Cube is listed twice, so of 300 meshes 100 are cubes and 50 are of each other type.
        // Types repeat every 6 and colours every 5, so the pairing repeats only after 30.
        const PrimitiveType type = types[i % 6];
        const float s = Random::Range(0.6f, 2.5f);
        const Vec3 pos(Random::Range(-30.0f, 30.0f), s * 0.5f, Random::Range(-25.0f, 35.0f));
        Node* n = add(type, pos, Vec3(s, s * Random::Range(0.8f, 2.0f), s), palette[static_cast<size_t>(i) % palette.size()]);
        n->SetEulerAngles(Vec3(0, Random::Range(0.0f, 360.0f), 0));
    }

    Node* driver = Node::Create("Motion");
    auto* motion = driver->AddComponent<Motion>();
    motion->camera = cam;
    auto flame = std::make_shared<Material>("Flame");
    flame->blend = BlendMode::Additive;
    flame->lit = false;
    auto smoke = std::make_shared<Material>("Smoke");
    smoke->blend = BlendMode::Alpha;
    smoke->lit = false;
    smoke->color = Color{0.4f, 0.4f, 0.42f, 0.5f};
    // Five emitters of 200 particles make the 1000. Even ones are flame and odd ones smoke, so
    // additive and blended materials are both drawn, three of one and two of the other.
    for (int f = 0; f < 5; ++f) {
        auto* b = Node::Create("Fire")->AddComponent<BillboardRenderer>();
        b->material = f % 2 ? smoke : flame;
        motion->fires.push_back(b);
        std::vector<Vec3> o;
        const Vec3 centre(-12.0f + 6.0f * static_cast<float>(f), 0.2f, 6.0f + 3.0f * static_cast<float>(f % 3));
        for (int i = 0; i < 200; ++i) o.push_back(centre + Random::InsideUnitSphere() * Vec3(1, 0.3f, 1));
        motion->origins.push_back(std::move(o));
    }
    // One size and one colour stand beside 200 positions for each emitter.
    motion->sizes = {0.9f};
    motion->colors = {Color{1.0f, 0.5f, 0.15f, 0.6f}};
    motion->hose = std::make_shared<Mesh>("Hose");
    // Marked before the first build, since the vertices are rewritten each frame.
    motion->hose->MarkDynamic();
    // OnUpdate moves the points that exist and adds none, so the length has to be set here. 60
    // points at 0.5 spacing run from z = -8 to 21.5.
    motion->rope.resize(60);
    Node* hose = Node::Create("Hose");
    hose->AddComponent<MeshFilter>()->mesh = motion->hose;
    hose->AddComponent<MeshRenderer>()->material = material({0.95f, 0.85f, 0.2f, 1}, false);
}

void BM_Frame540x960(benchmark::State& state) {
    auto& display = test::XvfbDisplay::Shared();
    if (!display.Ready()) {
        state.SkipWithError(display.Why().c_str());
        return;
    }
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "ff-bench-render";
    std::filesystem::create_directories(dir);
    // Points the game's saved data at a temporary folder, so a run leaves the user's own alone.
    Application::SetPersistentDataPath(dir.string());
    // With vsync off as well, frames are not meant to wait for a display rate, which would
    // otherwise hide the cost being measured.
    Application::SetTargetFrameRate(-1);
    Engine engine;
    // Declared after the engine it is opened on, so on an early return it is destroyed first.
    WindowDriver window;
    WindowDriver::Options options;
    options.vsync = false;
    if (!window.Open(engine, options)) {
        state.SkipWithError("no OpenGL 3.3 window on the display");
        return;
    }
    // The first argument is cast straight to LightShadows, so the numbers registered below must
    // match the enum's values.
    BuildScene(engine, static_cast<LightShadows>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 20; ++i) window.RunFrame();  // shaders, buffers, shadow map
    std::vector<double> ms;
    // Room for every sample up front, so that push_back doesn't reallocate between timed frames.
    ms.reserve(static_cast<size_t>(state.max_iterations));
    // Process time counts every rasteriser thread, and varies less than wall
    // time when the machine is busy with other work.
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
    };
    // Started after the warm-up and read again before the sort, so it covers the measured frames
    // only.
    const double cpuStart = cpuNow();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        window.RunFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double cpuPerFrame = (cpuNow() - cpuStart) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    const auto& stats = engine.GetSystem<RenderSystem>().Stats();
    // With 240 sorted samples the median is entry 120 and the 90th percentile entry 216. At least
    // one frame must have run.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["fps_at_median"] = 1000.0 / ms[ms.size() / 2];
    state.counters["cpu_ms_per_frame"] = cpuPerFrame;
    state.counters["drawn"] = stats.drawn;
    state.counters["casters"] = stats.casters;
    state.counters["triangles"] = stats.triangles;
    state.counters["billboards"] = stats.billboards;
    // Closed while the engine is still alive.
    window.Close();
}
// Arguments: the sun's shadows (2 soft, 1 hard, 0 none) and the anti-aliasing
// samples (-1 automatic: none on llvmpipe). The first is the game's defaults.
BENCHMARK(BM_Frame540x960)
    ->Args({2, -1})
    ->Args({2, 4})
    ->Args({1, -1})
    ->Args({0, -1})
    ->Iterations(240)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
