// Whole frames of the game, headless: the heaviest shipped level while the
// bot sprays it, and the autoplay loop's speed against the clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Core/TypeRegistry.h"
#include "GameTypes.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/Profile.h"
#include "Runtime/Engine.h"
#include "Runtime/HeadlessDriver.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"

namespace {

using namespace orrin;

void Setup(const char* folder) {
    Application::ResetForTests();  // a new run: the last engine's quit is forgotten
    UseBenchFolder(folder, true);
    Application::SetDataPath(FF_ASSETS_DIR);
    Application::SetHeadless(true);
    RegisterAllTypes(TypeRegistry::Global());
    Prefs::Close();
}

// Level 20 (the most fires, walls and houses) from the moment the bot has the
// stream on its first fires.
void BM_HeaviestLevelFrame(benchmark::State& state) {
    Setup("ff-bench-game");
    Engine engine;
    Profile::Instance()->SetLevelNumber(20);
    Node* bot = Node::Create("AutoPlayer");
    engine.Scenes().MarkPersistent(bot);
    bot->AddComponent<AutoPlayer>()->attemptTimeout = 1e9f;
    engine.Scenes().Load("Gameplay");
    HeadlessDriver driver(engine);
    driver.Run(60 * 4);  // warm-up, play begins, the stream is out
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        driver.Run(1);
        ++frames;
        if (Gameplay::Instance && Gameplay::Instance->State != GameState::Play) {
            state.SkipWithError("the level ended during the measurement");
            break;
        }
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
    engine.RunQuit();
}
BENCHMARK(BM_HeaviestLevelFrame)
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Twenty attempts of the bot from a fresh profile: game seconds per second of wall time.
void BM_AutoplaySpeed(benchmark::State& state) {
    for (auto _ : state) {
        Setup("ff-bench-autoplay");
        Engine engine;
        Node* botNode = Node::Create("AutoPlayer");
        engine.Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        engine.Scenes().Load("Gameplay");
        HeadlessDriver driver(engine);
        const auto start = std::chrono::steady_clock::now();
        while (bot->attempts.size() < 20) driver.Run(60);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["x real time"] = static_cast<double>(Time::time) / wall;
        engine.RunQuit();
    }
}
BENCHMARK(BM_AutoplaySpeed)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
