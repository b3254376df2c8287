// The framework's share of a frame once the game is running: the profile
// with nothing to save, an idle scene master counting the overlay down, the
// debug panel averaging, a coin notification to a dozen screens and a cached
// sound effect. Reports the heap allocations of a steady frame (target: none).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "GameTypes.h"
#include "Manager/EventManager.h"
#include "Manager/GameDebug.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Manager/SoundManager.h"
#include "Runtime/Engine.h"
#include "Storage/Prefs.h"

namespace {

using namespace orrin;

struct Screen : Behaviour {
    int seen = 0;
    void OnCoin(GameEvent, Component*, const std::any&) { ++seen; }
};

struct Setup {
    Setup() {
        UseBenchFolder("ff-bench-manager", true);
        Application::SetHeadless(true);
        Application::SetDataPath(FF_ASSETS_DIR);
        RegisterAllTypes(TypeRegistry::Global());
    }
};
const Setup setup;

void BM_FrameworkFrame(benchmark::State& state) {
    Engine engine;
    Profile* profile = Profile::Instance();
    SceneMaster* master = SceneMaster::Instance();
    SoundManager* sound = SoundManager::Instance();
    EventManager* bus = EventManager::Instance();
    Node::Create("Debug")->AddComponent<GameDebug>();
    for (int i = 0; i < 12; ++i) {
        auto* s = Node::Create("Screen")->AddComponent<Screen>();
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(s, &Screen::OnCoin));
    }
    master->ShowLoading(1e6f);  // counting down all the while
    auto frame = [&] {
        bus->PostNotification(GameEvent::OnCoinChange, profile);
        sound->PlaySFX("collect-04");
        engine.Tick(1.0 / 60.0);
    };
    for (int i = 0; i < 600; ++i) frame();  // warm up: clip cached, buffers grown

    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        frame();
        allocations += AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameworkFrame);

// What a changed record costs: the profile writes once at the end of the frame.
void BM_ProfileSaveFrame(benchmark::State& state) {
    Engine engine;
    Profile* profile = Profile::Instance();
    int coins = 0;
    for (auto _ : state) {
        profile->SetCoins(++coins);
        profile->SetGem(coins);
        profile->SetLevelNumber(coins);
        engine.Tick(1.0 / 60.0);
    }
}
BENCHMARK(BM_ProfileSaveFrame);

}  // namespace

BENCHMARK_MAIN();
