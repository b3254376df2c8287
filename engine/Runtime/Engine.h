#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Core/World.h"

namespace orrin {

class SceneManager;

// A server that the frame drives: physics, tweens, input, audio, rendering.
// Systems know nothing of each other; each overrides the stages it needs.
// They are created on first use through Engine::GetSystem<T>() and live as
// long as the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Stage 2: platform events, devices, actions, pointer routing.
    virtual void Input(float /*unscaledDt*/) {}
    // Stage 3, once per fixed step after every OnFixedUpdate: step, sync, triggers.
    virtual void FixedStep(float /*fixedDt*/) {}
    // Stage 5, after routines: tweens and delayed calls.
    virtual void Update(float /*dt*/, float /*unscaledDt*/) {}
    // Stage 6b, after every OnLateUpdate (animation, particles, audio follow).
    virtual void LateUpdate(float /*dt*/) {}
    // Stage 10: drawing (window mode only).
    virtual void Render() {}
    // Pause (window hidden) and resume.
    virtual void Pause(bool /*paused*/) {}
    // Quit, after every behaviour's OnQuit and before everything is destroyed.
    virtual void Shutdown() {}
    // Lower runs first within a stage.
    virtual int Order() const { return 0; }
};

// The frame loop. One engine owns the world, the scene manager and the
// systems; it is current while it lives.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current() { return current_; }

    World& GetWorld() { return *world_; }
    SceneManager& Scenes() { return *scenes_; }

    // One frame of `realDt` seconds of wall time, in the engine's frame order.
    void Tick(double realDt);
    // Raised by the window driver (minimised/restored) or by tests.
    void SetPaused(bool paused);
    // OnQuit on every behaviour, systems shut down, everything destroyed,
    // the store committed and closed. Runs once.
    void RunQuit();
    bool HasQuit() const { return quit_; }
    // Rendering happens only when a window driver says so.
    void SetRendering(bool on) { rendering_ = on; }

    template <class T>
    T& GetSystem() {
        auto it = systems_.find(typeid(T));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSystem(typeid(T), std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSystem() {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    double RealTime() const { return realTime_; }
    float FixedAccumulator() const { return accumulator_; }

private:
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);

    static inline Engine* current_ = nullptr;
    Engine* previous_ = nullptr;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> ordered_;
    double realTime_ = 0;
    float accumulator_ = 0;
    bool paused_ = false;
    bool quit_ = false;
    bool rendering_ = false;
};

}  // namespace orrin
