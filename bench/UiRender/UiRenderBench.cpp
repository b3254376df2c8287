// A canvas of 300 widgets, like a full shop or mission page over the game:
// 100 nine-slice cards, 100 icons of two pictures and 100 labels (some bold),
// half of them inside a scroll view.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/RenderSystem.h"
#include "Render/UiRenderer.h"
#include "Render/WindowDriver.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "UI/Canvas.h"
#include "UI/Image.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/Sprite.h"
#include "UI/Text.h"
#include "XvfbDisplay.h"

namespace {

using namespace orrin;

// Measures the UI renderer on one canvas of cards in two ways: building the geometry without a
// window, and rendering into a real one until the GPU has finished. The canvas is put together
// from widgets placed by their centre relative to corner (0, 0) of their parent, so icons and
// labels move with their card. Both benchmarks call Prepare, create the engine, build the canvas
// and run a few untimed rounds before the loop. Allocation counting is switched on only around the
// renderer's own call, which keeps the benchmark's bookkeeping out of it.
RectTransform* Widget(Node* parent, Vec2 center, Vec2 size) {
    Node* n = Node::Create("Widget", parent);
    auto* r = n->AddComponent<RectTransform>();
    r->SetAnchors(Vec2(0.0f), Vec2(0.0f));
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(center);
    return r;
}

std::shared_ptr<Sprite> Picture(const char* path) {
    if (auto s = Resources::Load<Sprite>(path)) return s;
    return nullptr;  // not built: plain colour stands in
}

void BuildCanvas() {
    Node* root = Node::Create("Shop");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Node* view = Widget(root, Vec2(540, 700), Vec2(1000, 1000))->GetNode();
    view->AddComponent<RectMask2D>();
    auto card = Picture("Icons/panel");
    std::shared_ptr<Sprite> icons[] = {Picture("Icons/coin"), Picture("Icons/gem")};
    for (int i = 0; i < 100; ++i) {
        Node* parent = i < 50 ? view : root;
        // Five columns 180 apart and ten rows 150 apart; the second fifty start again at row 0,
        // shifted by 300. Card 57 is in column 2, row 1, at x = 460, y = 100 + 150 + 300 = 550.
        // Inside the view, 1000 units high, row 6 at y = 1000 straddles the edge and rows 7 to 9
        // lie beyond it, so the mask has both partly and fully hidden cards to handle.
        const Vec2 at(100.0f + 180.0f * static_cast<float>(i % 5),
                      100.0f + 150.0f * static_cast<float>((i % 50) / 5) + (i < 50 ? 0.0f : 300.0f));
        Node* c = Widget(parent, at, Vec2(170, 140))->GetNode();
        auto* face = c->AddComponent<Image>();
        face->sprite = card;
        face->color = Color{0.95f, 0.97f, 1, 1};
        auto* icon = Widget(c, Vec2(40, 70), Vec2(60, 60))->GetNode()->AddComponent<Image>();
        icon->sprite = icons[i % 2];
        icon->color = i % 2 ? Color{0.44f, 0.89f, 1, 1} : Color{1, 0.78f, 0.24f, 1};
        auto* label = Widget(c, Vec2(110, 70), Vec2(110, 60))->GetNode()->AddComponent<Text>();
        // Every third label mixes bold and plain text: 3 gives 75 in bold followed by a plain $,
        // while 4 gives LVL 5.
        label->text = i % 3 == 0 ? "<b>" + std::to_string(i * 25) + "</b>$" : "LVL " + std::to_string(i + 1);
        label->fontSize = 34;
        label->color = Color{0.1f, 0.15f, 0.25f, 1};
        label->alignment = TextAnchor::MiddleCenter;
    }
}

// Both benchmarks call this before they create the engine. A folder left by an earlier run is no
// error.
void Prepare() {
    Log::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "ff-bench-uirender";
    std::filesystem::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
}

// Geometry only: the CPU share of a UI frame.
void BM_BuildCanvas300(benchmark::State& state) {
    Prepare();
    Application::SetScreen(540, 960, 160);
    Engine engine;
    BuildCanvas();
    engine.Tick(1.0 / 60);
    UiRenderer& ui = engine.GetSystem<UiRenderer>();
    // The tick brings the new canvas through one frame; these untimed builds let buffers grow
    // before allocations are counted.
    for (int i = 0; i < 3; ++i) ui.Build();
    long allocations = 0;
    for (auto _ : state) {
        // Starting and stopping the count happens inside the timed loop, so its small cost is part
        // of the reported time.
        test::StartCountingAllocations();
        ui.Build();
        allocations += test::StopCountingAllocations();
    }
    state.counters["graphics"] = ui.LastStats().graphics;
    state.counters["quads"] = ui.LastStats().quads;
    state.counters["batches"] = ui.LastStats().batches;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    engine.RunQuit();
}
BENCHMARK(BM_BuildCanvas300)->Unit(benchmark::kMicrosecond);

// Geometry and drawing to the finished picture, over an otherwise empty frame.
void BM_DrawCanvas300(benchmark::State& state) {
    auto& display = test::XvfbDisplay::Shared();
    // Without a display the benchmark is reported as skipped, with the reason, and returns before
    // it touches the window.
    if (!display.Ready()) {
        state.SkipWithError(display.Why().c_str());
        return;
    }
    Prepare();
    Application::SetTargetFrameRate(-1);
    // Declared before the window that is opened on it, so on an early return the window is
    // destroyed first.
    Engine engine;
    WindowDriver window;
    WindowDriver::Options options;
    options.vsync = false;
    if (!window.Open(engine, options)) {
        state.SkipWithError("no OpenGL 3.3 window on the display");
        return;
    }
    BuildCanvas();
    for (int i = 0; i < 10; ++i) window.RunFrame();  // pictures, glyphs, buffers
    UiRenderer& ui = engine.GetSystem<UiRenderer>();
    std::vector<double> ms;
    // Room for every sample is reserved up front, so the vector does not regrow between measured
    // frames.
    ms.reserve(static_cast<size_t>(state.max_iterations));
    long allocations = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        test::StartCountingAllocations();
        ui.Render();
        allocations += test::StopCountingAllocations();
        // Waits until the GPU has carried out the commands; without it the sample would cover
        // little more than handing them over. It comes after the count is stopped, so allocations
        // made while waiting are left out.
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // With 200 samples this is index 100, the upper of the two middle values. A few slow frames
    // hardly move it, unlike the mean.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["draw_calls"] = ui.LastStats().drawCalls;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    window.Close();
}
// Real time is used because the wait in glFinish may use little CPU time, which would make the
// drawing look cheaper than it is.
BENCHMARK(BM_DrawCanvas300)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
