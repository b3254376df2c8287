// The shop screen over the gameplay scene's managers: a frame while a swipe
// slows down and the pages snap, the dots and arrows follow. Once warmed up a
// frame allocates nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/TypeRegistry.h"
#include "Core/World.h"
#include "GameTypes.h"
#include "Manager/Profile.h"
#include "Runtime/Engine.h"
#include "Runtime/HeadlessDriver.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "UI/ScrollRect.h"
#include "UI/Shop/ShopScene.h"

namespace {

using namespace orrin;

void BM_ShopSnappingFrame(benchmark::State& state) {
    Application::ResetForTests();
    UseBenchFolder("ff-bench-progression", true);
    Application::SetDataPath(FF_ASSETS_DIR);
    Application::SetHeadless(true);
    RegisterAllTypes(TypeRegistry::Global());
    Prefs::Close();
    Engine engine;
    Profile::Instance()->SetCoins(1000);
    engine.Scenes().Load("Shop");
    HeadlessDriver driver(engine);
    driver.Run(10);
    ShopScene* shop = World::Get().FindFirstObjectOf<ShopScene>();
    if (!shop || !shop->scroll) {
        state.SkipWithError("no shop");
        return;
    }
    auto swipe = [&] {
        shop->scroll->SetHorizontalNormalizedPosition(0.35f);
        shop->scroll->SetVelocity(Vec2(-900, 0));
    };
    swipe();
    driver.Run(120);  // one swipe to the end, to warm every path up
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        if (frames % 90 == 0) swipe();
        driver.Run(1);
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
    engine.RunQuit();
}
BENCHMARK(BM_ShopSnappingFrame)->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
