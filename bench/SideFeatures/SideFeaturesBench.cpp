// Frames of the side features, headless: the HUD parts idling over a level
// (the notice queue is looked at every frame) and the leaderboard while its
// rank counts, with the allocations each frame makes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/TypeRegistry.h"
#include "GameTypes.h"
#include "Runtime/Engine.h"
#include "Runtime/HeadlessDriver.h"
#include "Scene/SceneFile.h"
#include "Storage/Prefs.h"
#include "UI/Leaderboard/Leaderboard.h"

namespace {

using namespace orrin;

void Setup(const char* folder) {
    Application::ResetForTests();
    UseBenchFolder(folder, true);
    Application::SetDataPath(FF_ASSETS_DIR);
    Application::SetHeadless(true);
    RegisterAllTypes(TypeRegistry::Global());
    Prefs::Close();
}

Node* Make(const char* path, Node* parent = nullptr) {
    auto templ = Resources::Load<NodeTemplate>(path);
    return templ ? Instantiate(*templ, parent) : nullptr;
}

void BM_SideHudIdleFrame(benchmark::State& state) {
    Setup("ff-bench-side-hud");
    Engine engine;
    if (!Make("UI/SideFeatures")) {
        state.SkipWithError("no UI/SideFeatures");
        return;
    }
    HeadlessDriver driver(engine);
    driver.Run(120);
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        driver.Run(1);
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
    engine.RunQuit();
}
BENCHMARK(BM_SideHudIdleFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The board's count runs for a second after half a second's delay; the
// measured frames all fall inside the count of the second climb.
void BM_LeaderboardCountFrame(benchmark::State& state) {
    Setup("ff-bench-side-board");
    Engine engine;
    Node* hud = Make("UI/SideFeatures");
    Node* panel = hud ? Make("UI/Leaderboard", hud->Find("BoardLayer")) : nullptr;
    Leaderboard* board = panel ? panel->GetComponent<Leaderboard>() : nullptr;
    if (!board) {
        state.SkipWithError("no UI/Leaderboard");
        return;
    }
    HeadlessDriver driver(engine);
    driver.Run(60 * 3);  // the intro and the first climb
    board->GoUp(false);
    driver.Run(36);  // past the delay
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        driver.Run(1);
        ++frames;
        if (!board->rankTween.IsPlaying()) {
            state.SkipWithError("the count ended during the measurement");
            break;
        }
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
    engine.RunQuit();
}
BENCHMARK(BM_LeaderboardCountFrame)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
