// Whole frames of the game, headless: the heaviest shipped level while the
// bot sprays it, and the autoplay loop's speed against the clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Core/TypeRegistry.h"
#include "GameTypes.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/GameState.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/Profile.h"
#include "Navigation/NavigationSystem.h"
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
    Application::SetLooksStepped(false);  // as the headless game runs: nothing draws them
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
    state.counters["behaviours"] = engine.GetWorld().BehaviourCount();
    engine.RunQuit();
}
BENCHMARK(BM_HeaviestLevelFrame)
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Wall time and allocations of frames, by what the game was doing in them.
struct Phase {
    std::vector<double> seconds;
    long allocations = 0;
    void Add(double s, long a) {
        seconds.push_back(s);
        allocations += a;
    }
    double Median() const {
        if (seconds.empty()) return 0;
        std::vector<double> v = seconds;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    double Max() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
    double PerFrame() const {
        return seconds.empty() ? 0 : static_cast<double>(allocations) / static_cast<double>(seconds.size());
    }
};

// Twenty attempts of the bot from a fresh profile, as `--autoplay 20` plays
// them: game seconds per second of wall time, and frame by frame what play,
// the level's end (with the result card) and the reload cost. A reload is the
// frame that builds the next attempt's level and that level's first frame
// (its behaviours start, its navigation mesh is baked or read).
// Argument 0: a first run without the bakes the build makes, every level
// baked; 1: the game's bake folder holds the bakes of an earlier run, as on
// every run after the first; 2: a first run with the build's bakes (the
// generated assets' NavMeshes), as the game runs from a fresh install.
void BM_AutoplaySpeed(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    const std::string bakes = (std::filesystem::temp_directory_path() / "ff-bench-bakes").string();
    NavigationSystem::SetBakeFolder(kept ? bakes : std::string());
    NavigationSystem::SetShippedBakeFolder(
        state.range(0) == 2 ? Application::GeneratedDataPath() + "/NavMeshes" : std::string());
    for (auto _ : state) {
        for (int pass = 0; pass < (kept ? 2 : 1); ++pass) {
            const bool measured = pass == (kept ? 1 : 0);
            Setup("ff-bench-autoplay");
            Engine engine;
            Node* botNode = Node::Create("AutoPlayer");
            engine.Scenes().MarkPersistent(botNode);
            auto* bot = botNode->AddComponent<AutoPlayer>();
            engine.Scenes().Load("Gameplay");
            HeadlessDriver driver(engine);
            driver.Run(1);  // the first level is built: not a reload
            Phase play, end, reload;
            Ref<Gameplay> level = Gameplay::Instance;  // a Ref: a new level may sit where the last one was
            int reloadFrames = 0;
            double reloadSum = 0;
            long reloadAllocations = 0;
            const auto start = std::chrono::steady_clock::now();
            while (bot->attempts.size() < 20) {
                const GameState was = Gameplay::Instance ? Gameplay::Instance->State : GameState::None;
                const long before = AllocationCount();
                const auto t0 = std::chrono::steady_clock::now();
                driver.Run(1);
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const long made = AllocationCount() - before;
                if (Gameplay::Instance && level.Get() != Gameplay::Instance) {
                    level = Gameplay::Instance;
                    reloadFrames = 2;
                    reloadSum = 0;
                    reloadAllocations = 0;
                }
                if (reloadFrames > 0) {
                    reloadSum += s;
                    reloadAllocations += made;
                    if (--reloadFrames == 0) reload.Add(reloadSum, reloadAllocations);
                } else {
                    const GameState now = Gameplay::Instance ? Gameplay::Instance->State : GameState::None;
                    if (was == GameState::Play && now == GameState::Play)
                        play.Add(s, made);
                    else if (now == GameState::End)  // the frame the level ends in, and the result card's
                        end.Add(s, made);
                }
            }
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (measured) {
                state.counters["x real time"] = static_cast<double>(Time::time) / wall;
                state.counters["play us (median)"] = play.Median() * 1e6;
                state.counters["play allocs/frame"] = play.PerFrame();
                state.counters["end allocs/frame"] = end.PerFrame();
                state.counters["reload ms (median)"] = reload.Median() * 1e3;
                state.counters["reload ms (max)"] = reload.Max() * 1e3;
                state.counters["allocs/reload"] = reload.PerFrame();
            }
            engine.RunQuit();
        }
    }
    NavigationSystem::SetBakeFolder({});
    NavigationSystem::SetShippedBakeFolder({});
}
BENCHMARK(BM_AutoplaySpeed)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// A lost attempt on the heaviest level, over and over: the reload of the same
// level (its navigation mesh is the one already baked).
void BM_RetryReload(benchmark::State& state) {
    Setup("ff-bench-retry");
    Engine engine;
    Profile::Instance()->SetLevelNumber(20);
    Node* botNode = Node::Create("AutoPlayer");
    engine.Scenes().MarkPersistent(botNode);
    auto* bot = botNode->AddComponent<AutoPlayer>();
    bot->attemptTimeout = 1.0f;  // gives up at once: every attempt is lost and retried
    engine.Scenes().Load("Gameplay");
    HeadlessDriver driver(engine);
    Phase reload;
    for (auto _ : state) {
        Ref<Gameplay> level = Gameplay::Instance;
        double seconds = 0;
        long made = 0;
        for (int frames = 0; frames < 2;) {
            const long before = AllocationCount();
            const auto t0 = std::chrono::steady_clock::now();
            driver.Run(1);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if ((Gameplay::Instance && level.Get() != Gameplay::Instance) || frames > 0) {
                // The frame that built the next attempt, then its first frame.
                level = Gameplay::Instance;
                seconds += s;
                made += AllocationCount() - before;
                ++frames;
            }
        }
        reload.Add(seconds, made);
    }
    state.counters["reload ms (median)"] = reload.Median() * 1e3;
    state.counters["allocs/reload"] = reload.PerFrame();
    engine.RunQuit();
}
BENCHMARK(BM_RetryReload)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
