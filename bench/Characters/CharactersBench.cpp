// The living level's per-frame cost: a whole frame of a level where two
// rescued people follow the firefighter and the colleague walks its route
// aiming at the nearest fire, and the colleague's target search on its own,
// with the heap allocations a steady frame makes (target: none).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "GameTypes.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/ColleagueRoute.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/Rigidbody.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"

namespace {

using namespace orrin;

struct Setup {
    Setup() {
        UseBenchFolder("ff-bench-characters");
        Application::SetHeadless(true);
        Application::SetDataPath(FF_ASSETS_DIR);
        RegisterAllTypes(TypeRegistry::Global());
    }
};
const Setup setup;

constexpr double kFrame = 1.0 / 60.0;

// Level 14 with a bare firefighter body that both people follow, the
// colleague at work.
struct RescueLevel {
    Engine engine;
    Node* level = nullptr;
    CharacterBase* colleague = nullptr;

    RescueLevel() {
        auto tmpl = Resources::Load<NodeTemplate>("Levels/Level 14");
        if (!tmpl) return;
        level = Instantiate(*tmpl);
        Node* body = Node::Create("Player");
        body->SetActive(false);
        body->AddComponent<Rigidbody>()->SetFreezeRotation(true, true, true);
        auto* capsule = body->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        auto* controller = body->AddComponent<PlayerController>();
        body->SetPosition({0, 0.05f, 2});
        body->SetActive(true);
        for (People* p : level->GetComponentsInChildren<People>()) p->target = controller;
        colleague = level->GetComponentInChildren<CharacterBase>();
        if (colleague) {
            colleague->OnStartGame();
            if (auto* route = colleague->GetNode()->GetComponent<ColleagueRoute>()) route->Go();
        }
        // Warm up: the mesh bake, the people's walk over, pools and lists at their size.
        for (int i = 0; i < 600; ++i) engine.Tick(kFrame);
    }
};

void BM_RescueFrame(benchmark::State& state) {
    RescueLevel world;
    if (!world.colleague) {
        state.SkipWithError("level 14 has no colleague");
        return;
    }
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.engine.Tick(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
}
BENCHMARK(BM_RescueFrame)->Unit(benchmark::kMicrosecond);

void BM_NearestTarget(benchmark::State& state) {
    RescueLevel world;
    if (!world.colleague) {
        state.SkipWithError("level 14 has no colleague");
        return;
    }
    const long before = AllocationCount();
    long calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.colleague->GetNearestTarget(50));
        ++calls;
    }
    state.counters["allocs/call"] = AllocationsPer(before, calls);
    state.counters["targets"] = static_cast<double>(world.colleague->Targets().size());
}
BENCHMARK(BM_NearestTarget);

}  // namespace

BENCHMARK_MAIN();
