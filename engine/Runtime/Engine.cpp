#include "Runtime/Engine.h"

#include <algorithm>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Time.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"

namespace orrin {

Engine::Engine() {
    previous_ = current_;
    current_ = this;
    Time::Reset();
    world_ = std::make_unique<World>();
    scenes_ = std::make_unique<SceneManager>(*world_);
    ordered_.reserve(16);
}

Engine::~Engine() {
    // Servers with threads of their own stop before the scene they talk to
    // goes; components then leave their systems while they are destroyed,
    // so the systems themselves go after the nodes.
    if (!quit_)
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->Shutdown();
    world_->DestroyEverything();
    ordered_.clear();
    systems_.clear();
    scenes_.reset();
    world_.reset();
    current_ = previous_;
}

Engine& Engine::Get() { return *current_; }

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    systems_.emplace(type, std::move(system));
    ordered_.push_back(raw);
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

void Engine::Tick(double realDt) {
    if (quit_) return;
    if (realDt < 0) realDt = 0;
    World& world = *world_;

    // 1. time
    realTime_ += realDt;
    Time::realtimeSinceStartup = realTime_;
    ++Time::frameCount;
    const float unscaled = std::min(static_cast<float>(realDt), Time::maximumDeltaTime);
    Time::unscaledDeltaTime = unscaled;
    Time::unscaledTime += unscaled;
    const float dt = paused_ ? 0.0f : unscaled * Time::timeScale;
    Time::deltaTime = dt;
    Time::time += dt;

    // 2. input (systems are looked up by index: a system may create another one)
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->Input(unscaled);

    if (!paused_) {
        // 3. physics steps; anything created since the last frame starts first
        world.StartPending();
        accumulator_ += dt;
        const float step = Time::fixedDeltaTime;
        while (step > 0 && accumulator_ >= step - 1e-6f) {
            accumulator_ -= step;
            Time::inFixedStep = true;
            Time::deltaTime = step;
            Time::fixedTime += step;
            world.FixedUpdateAll();
            for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->FixedStep(step);
            Time::inFixedStep = false;
        }
        Time::deltaTime = dt;

        // 4. start, update
        world.StartPending();
        world.UpdateAll();
        // 5. routines, then tweens
        world.RunRoutines();
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->Update(dt, unscaled);
        // 6. late update
        world.LateUpdateAll();
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->LateUpdate(dt);
        // 7. load point
        scenes_->ProcessLoadPoint();
    }
    // 8. deferred destruction, end-of-frame waits
    world.FlushDestroyed();
    world.RunEndOfFrameRoutines();
    world.EndFrame();
    // 9. one store commit for the whole frame
    Prefs::CommitFrame();
    // 10. render, immediate-mode pass
    if (rendering_) {
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->Render();
        world.GuiAll();
    }
    if (Application::QuitRequested()) RunQuit();
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused || quit_) return;
    paused_ = paused;
    Application::SetPaused(paused);
    world_->PauseAll(paused);
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->Pause(paused);
}

void Engine::RunQuit() {
    if (quit_) return;
    quit_ = true;
    Application::SetQuitting(true);
    world_->QuitAll();
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->Shutdown();
    world_->DestroyEverything();
    Prefs::Close();
}

}  // namespace orrin
