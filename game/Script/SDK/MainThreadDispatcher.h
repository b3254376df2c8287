#pragma once
#include <deque>
#include <functional>
#include <mutex>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

// Carries work from the store SDK's threads (rewarded-ad results) to the
// main thread: queued actions run in order at the next frame's update.
//
// One queue serves the whole process and every dispatcher drains it. A
// failing action is logged and the drain goes on with the next one in the
// same frame.
class MainThreadDispatcher : public orrin::Behaviour {
public:
    // Creates the dispatcher on an object of its own that survives scene
    // loads, unless one exists. Main thread, before the first scene loads.
    static void Initialize();
    // Any thread.
    static void RunOnMainThread(std::function<void()> action);

    // The live dispatcher (main thread).
    static MainThreadDispatcher* Instance() { return _instance.Get(); }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "MainThreadDispatcher"; }
    static void Describe(orrin::TypeBuilder<MainThreadDispatcher>&) {}

private:
    static inline orrin::Ref<MainThreadDispatcher> _instance;
    static inline std::deque<std::function<void()>> _executionQueue;
    // Recursive: an action that queues more work on the main thread re-enters
    // it, and that work runs in the same drain.
    static inline std::recursive_mutex _executionQueueLock;
};
