// Per-frame costs of tweens, animators, particles and audio, and the heap
// allocations a steady frame makes (target: none).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCount.h"
#include "Animation/Animator.h"
#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "BenchFolder.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Time.h"
#include "Particles/ParticleSystem.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "Tween/Tweens.h"

namespace {

using namespace orrin;

// Steps a headless engine at a fixed 1/60 s over small scenes built in code, and reports the time
// and heap allocations of one frame. Each benchmark makes an Engine first and then fills the
// scene, mostly through the Add helpers. Frames then warms the scene up and measures it; the
// render data benchmark repeats that pattern itself because it has extra work inside the timed
// loop. The behaviours here keep inputs changing during the run, so animators, volume and tweens
// do not settle into an idle state.
struct Setup {
    Setup() {
        UseBenchFolder("ff-bench-systems2");
        Application::SetHeadless(true);
        Application::SetDataPath(FF_ASSETS_DIR);
    }
};
// Constructed during static initialisation, so folder, headless mode and data path are in place
// before main makes the first Engine.
const Setup setup;

// Expects a finished scene. The 240 ticks are four simulated seconds and lie outside the timed
// loop; the allocation count is read after them, so growth during warm-up stays out of the result.
void Frames(Engine& e, benchmark::State& state) {
    for (int i = 0; i < 240; ++i) e.Tick(1.0 / 60);  // warm up: pools and buffers reach their size
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        e.Tick(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
}

// Even indices scale a node of their own, odd ones drive a plain float, so 500 gives 250 of each.
// One pass lasts under a second, so without the endless loops they would finish during the
// warm-up.
void AddTweens(int count) {
    Node* root = Node::Create("Tweened");
    // Static because the callbacks run after this function has returned; the lambda can use it
    // without a capture.
    static float sink = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            Node* n = Node::Create("Dot", root);
            // The duration grows with the index, from 0.35 s to about 0.85 s at 498, so the tweens
            // do not all turn round in the same frame.
            Tweens::Scale(n, 1.1f, 0.35f + 0.001f * i).SetEase(Ease::InOutBack).SetLoops(-1, LoopType::Yoyo);
        } else {
            Tweens::Float(0, 1, 0.45f, [](float v) { sink += v; }).SetLoops(-1, LoopType::Yoyo);
        }
    }
}

// The fire of a level: flames, embers, smoke and sparks at their cap.
void AddFire() {
    Node* fire = Node::Create("Fire");
    for (int k = 0; k < 4; ++k) {
        Node* n = Node::Create("Particles", fire);
        // Off while the fields are set, so the system first becomes active with its complete
        // settings.
        n->SetActive(false);
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->maxParticles = 200;
        // Even at the shortest lifetime of 0.6 s this rate would keep 240 particles alive, above
        // the cap of 200, so the system stays full.
        ps->emission.rateOverTime = 400;
        ps->startLifetime = Vec2(0.6f, 1.0f);
        ps->startSpeed = Vec2(1, 3);
        ps->gravityModifier = k == 1 ? -0.2f : 0.0f;
        ps->shape.shapeType = k % 2 ? ParticleShape::Sphere : ParticleShape::Cone;
        ps->shape.radius = 0.8f;
        ps->sizeOverLifetime = Curve::Linear(0, 1, 1, 0);
        ps->colorOverLifetime = ColorGradient({{0, Color{1, 0.8f, 0.2f, 1}}, {1, Color{1, 0, 0, 0}}});
        n->SetActive(true);
    }
}

// Needs an Animator on the same node: OnStart fetches it once and OnUpdate uses it without a
// check.
struct Walker : Behaviour {
    Animator* animator = nullptr;
    void OnStart() override { animator = GetNode()->GetComponent<Animator>(); }
    void OnUpdate() override {
        // Integer division makes the target flip every 90 frames: 0 for frames 0 to 89, 1 for 90
        // to 179, then 0 again.
        const float target = (Time::frameCount / 90) % 2 ? 1.0f : 0.0f;
        animator->SetFloat("Velocity", target, 0.1f, Time::deltaTime);
    }
};

void AddWalkers(int count) {
    for (int i = 0; i < count; ++i) {
        Node* n = Node::Create("Firefighter");
        n->SetActive(false);
        n->AddComponent<Animator>()->controller = "Animation/Firefighter";
        n->AddComponent<Walker>();
        n->SetActive(true);
    }
}

struct Nozzle : Behaviour {
    AudioSource* source = nullptr;
    void OnStart() override { source = GetNode()->GetComponent<AudioSource>(); }
    void OnUpdate() override {
        const float goal = (Time::frameCount / 60) % 2 ? 0.3f : 0.05f;
        // Each frame closes the same fraction of the remaining gap, so the volume glides towards
        // the goal instead of jumping.
        source->volume = Math::Lerp(source->volume, goal, 5 * Time::fixedDeltaTime);
    }
};

void AddWaterLoop() {
    Node* n = Node::Create("Nozzle");
    n->SetActive(false);
    auto* s = n->AddComponent<AudioSource>();
    s->clip = Resources::Load<AudioClip>("Sounds/water");
    s->loop = true;
    s->volume = 0.05f;
    n->AddComponent<Nozzle>();
    n->SetActive(true);
}

void BM_500RunningTweens(benchmark::State& state) {
    Engine e;
    AddTweens(500);
    Frames(e, state);
}
BENCHMARK(BM_500RunningTweens);

// Screens start and finish tweens all the time: ten new 0.1 s tweens a frame.
void BM_TweenChurn(benchmark::State& state) {
    Engine e;
    struct Popper : Behaviour {
        Node* target = nullptr;
        int done = 0;
        // A 0.1 s tween lives about six frames, so with ten started per frame roughly sixty are
        // alive at once, all on the same target.
        void OnUpdate() override {
            for (int i = 0; i < 10; ++i)
                Tweens::Scale(target, 1.2f, 0.1f).SetEase(Ease::OutBack).OnComplete([this] { ++done; });
        }
    };
    Node* n = Node::Create("Popper");
    n->AddComponent<Popper>()->target = Node::Create("Target");
    Frames(e, state);
}
BENCHMARK(BM_TweenChurn);

void BM_FireOf4SystemsOf200(benchmark::State& state) {
    Engine e;
    AddFire();
    Frames(e, state);
}
BENCHMARK(BM_FireOf4SystemsOf200);

// What a window frame adds: the render data of the same fire.
void BM_FireOf4SystemsOf200WithRenderData(benchmark::State& state) {
    Engine e;
    AddFire();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 240; ++i) e.Tick(1.0 / 60);
    // Collected once before the baseline is read, so neither the search nor the growth of the
    // vector counts towards a frame.
    for (auto& c : World::Get().FindObjectsOf<ParticleSystem>()) systems.push_back(c);
    const long before = AllocationCount();
    long frames = 0;
    float sum = 0;
    for (auto _ : state) {
        e.Tick(1.0 / 60);
        for (ParticleSystem* ps : systems) sum += ps->GetRenderData().count;
        ++frames;
    }
    // Makes the sum observable, so the compiler cannot drop the additions.
    benchmark::DoNotOptimize(sum);
    state.counters["allocs/frame"] = AllocationsPer(before, frames);
}
BENCHMARK(BM_FireOf4SystemsOf200WithRenderData);

void BM_20WalkingAnimators(benchmark::State& state) {
    Engine e;
    AddWalkers(20);
    Frames(e, state);
}
BENCHMARK(BM_20WalkingAnimators);

// A level in play: the tweens, a fire, the people and the water sound together.
void BM_SteadyLevelFrame(benchmark::State& state) {
    Engine e;
    AddTweens(500);
    AddFire();
    AddWalkers(20);
    AddWaterLoop();
    Frames(e, state);
}
BENCHMARK(BM_SteadyLevelFrame);

}  // namespace

BENCHMARK_MAIN();
