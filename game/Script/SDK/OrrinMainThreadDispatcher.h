#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Carries login results from the store SDK's thread to the main thread:
// queued actions run in order at the next frame's update.
//
// Unlike MainThreadDispatcher it does not catch: a failing action ends the
// frame's drain (the engine logs it) and what is left runs next frame.
class OrrinMainThreadDispatcher : public orrin::Behaviour {
public:
    // On the main thread: the live dispatcher, found or made (on an object of
    // its own that survives scene loads). On any other thread it only reads
    // the existing one, so the main thread must have asked for it first;
    // null then means it was never made.
    static OrrinMainThreadDispatcher* Instance();
    // Any thread.
    void Enqueue(std::function<void()> action);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "OrrinMainThreadDispatcher"; }
    static void Describe(orrin::TypeBuilder<OrrinMainThreadDispatcher>&) {}

private:
    // Read by SDK threads, so not a Ref (whose liveness check is main-thread
    // only). The dispatcher survives scene loads and goes only with its
    // engine, after the store's threads have stopped.
    static inline std::atomic<OrrinMainThreadDispatcher*> _instance{nullptr};
    std::deque<std::function<void()>> _executionQueue;
    // Recursive: an action that enqueues here from the main thread re-enters
    // it, and its new action runs in the same drain.
    std::recursive_mutex _executionQueueLock;
};
