// Pointer routing and the UI's per-frame work over a shop-sized screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Input/InputSystem.h"
#include "Runtime/Engine.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/EventSystem.h"
#include "UI/GridLayoutGroup.h"
#include "UI/Image.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/ScrollRect.h"
#include "UI/Text.h"

namespace {

using namespace orrin;

// Measures three costs of one scrolling tile screen: routing a tap, a whole frame under input, and
// collecting the draw list. Each benchmark builds its own Screen, which owns the engine and
// creates the node tree, and repeats its work untimed before it notes the allocation count and
// enters the timed loop. Taps reach the buttons in two ways: handed directly to the event system,
// or pushed into the input system ahead of a tick.
struct Quiet {
    Quiet() { UseBenchFolder("ff-bench-ui"); }
};
const Quiet quiet;

// A 1080 x 1920 canvas with a scroll view over a grid of 100 tiles, each a
// button image with an icon and a price label: 300 graphics, plus a header.
struct Screen {
    // Declared first, so the engine exists before the constructor body creates any node.
    Engine engine;
    ScrollRect* scroll = nullptr;
    long clicks = 0;

    Screen() {
        Application::SetScreen(1080, 1920, 420);
        Node* canvasNode = Node::Create("Canvas");
        canvasNode->AddComponent<RectTransform>();
        canvasNode->AddComponent<Canvas>();
        Node* view = Node::Create("Scroll", canvasNode);
        auto* viewRect = view->AddComponent<RectTransform>();
        viewRect->SetSizeDelta({1000, 1600});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        Node* content = Node::Create("Content", view);
        auto* contentRect = content->AddComponent<RectTransform>();
        // Content is pinned to the top edge of the view and stretched across it. A size delta of 0
        // therefore means the full view width, while 5000 is the real height, well over the 1600
        // of the view, which leaves room to scroll.
        contentRect->SetAnchors({0, 1}, {1, 1});
        contentRect->SetPivot({0.5f, 1});
        contentRect->SetSizeDelta({0, 5000});
        contentRect->SetAnchoredPosition({0, 0});
        scroll->content = contentRect;
        auto* grid = content->AddComponent<GridLayoutGroup>();
        // Four columns take 4 * 240 + 3 * 10 = 990 units, which fits the view's width of 1000.
        grid->cellSize = {240, 240};
        grid->spacing = {10, 10};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 4;
        for (int i = 0; i < 100; ++i) {
            Node* tile = Node::Create("Tile" + std::to_string(i), content);
            tile->AddComponent<RectTransform>();
            tile->AddComponent<Image>();
            // The listener holds this, so a Screen must stay at its address while its tiles live;
            // do not copy or move it.
            tile->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
            Node* icon = Node::Create("Icon", tile);
            icon->AddComponent<RectTransform>()->SetSizeDelta({160, 160});
            // The icon covers the middle of the tile. Left out of raycasts, it lets a tap there
            // reach the tile's own image and button.
            icon->AddComponent<Image>()->raycastTarget = false;
            Node* price = Node::Create("Price", tile);
            price->AddComponent<RectTransform>()->SetSizeDelta({200, 50});
            price->AddComponent<Text>()->text = "<b>500</b>";
        }
        // Lays the tree out at once, so the rectangles are known before the first tick; the ten
        // ticks then let the screen settle before a benchmark uses it.
        Canvas::ForceUpdateCanvases();
        for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60);
    }
};

// Taps on tiles all over the grid, routed straight through the event system.
void BM_EventSystemPass300Widgets(benchmark::State& state) {
    Screen s;
    EventSystem& events = s.engine.GetSystem<EventSystem>();
    const Vec2 taps[] = {{200, 1650}, {540, 1200}, {900, 400}, {300, 800}};
    for (int i = 0; i < 100; ++i)  // warm up
        for (Vec2 p : taps) {
            events.Route(PointerEvent{0, PointerPhase::Down, p, true});
            events.Route(PointerEvent{0, PointerPhase::Up, p, true});
        }
    const long before = AllocationCount();
    long passes = 0;
    for (auto _ : state) {
        // Takes the four points in turn. Down and up land on the same point with no tick between
        // them, so only the routing is timed.
        const Vec2 p = taps[passes % 4];
        events.Route(PointerEvent{0, PointerPhase::Down, p, true});
        events.Route(PointerEvent{0, PointerPhase::Up, p, true});
        ++passes;
    }
    benchmark::DoNotOptimize(s.clicks);
    state.counters["allocs/tap"] = AllocationsPer(before, passes);
}
BENCHMARK(BM_EventSystemPass300Widgets);

// Whole frames: a finger drags the grid up and down and taps now and then;
// the scroll view glides, buttons tint, the layout checks for changes.
void BM_FrameWith300Widgets(benchmark::State& state) {
    Screen s;
    InputSystem& input = InputSystem::Get();
    long frame = 0;
    // One cycle is 120 frames. Phases 0 to 58 hold the finger down while y goes from 600 to 1180,
    // and phase 59 releases it at 1190. Phases 60 to 89 send nothing, which leaves the view time
    // to glide, and 90 and 91 are a tap at (300, 800). Input is pushed before the tick so that the
    // same frame can handle it.
    auto step = [&] {
        const int phase = static_cast<int>(frame % 120);
        if (phase < 60) input.PushPointer(0, 540, 600 + phase * 10.0f, phase < 59);
        if (phase == 90) input.PushPointer(0, 300, 800, true);
        if (phase == 91) input.PushPointer(0, 300, 800, false);
        s.engine.Tick(1.0 / 60);
        ++frame;
    };
    // 480 steps are four whole cycles, so the measurement starts at phase 0 with every kind of
    // frame already seen.
    for (int i = 0; i < 480; ++i) step();  // warm up: buffers reach their size
    const long before = AllocationCount();
    // The frame counter runs on from the warm-up to keep the phase, so the measured frames are the
    // difference from here.
    const long startFrame = frame;
    for (auto _ : state) step();
    state.counters["allocs/frame"] = AllocationsPer(before, frame - startFrame);
}
BENCHMARK(BM_FrameWith300Widgets);

// What the renderer asks for every frame.
void BM_DrawList300Widgets(benchmark::State& state) {
    Screen s;
    EventSystem& events = s.engine.GetSystem<EventSystem>();
    // The same vector goes into every pass, so the storage it gained in the ten warm-up calls is
    // there to be reused.
    std::vector<UIDrawItem> list;
    for (int i = 0; i < 10; ++i) events.CollectDrawList(list);
    const long before = AllocationCount();
    long passes = 0;
    for (auto _ : state) {
        events.CollectDrawList(list);
        benchmark::DoNotOptimize(list.data());
        ++passes;
    }
    const long allocations = AllocationCount() - before;
    // Divided as doubles, so a rare allocation still shows: one in 1000 passes gives 0.001.
    state.counters["allocs/pass"] = static_cast<double>(allocations) / static_cast<double>(passes);
    state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_DrawList300Widgets);

}  // namespace

BENCHMARK_MAIN();
