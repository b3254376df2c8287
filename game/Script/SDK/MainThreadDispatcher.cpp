/*
 * Queues closures from any thread in a static deque and drains it in the frame update of a
 * dispatcher node kept in the persistent scene. Because queue and lock are static, work can be
 * queued before a dispatcher exists and waits for its first update.
 */
#include "Script/SDK/MainThreadDispatcher.h"

#include <exception>
#include <string>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Core/World.h"

using namespace orrin;

void MainThreadDispatcher::Initialize() {
    if (_instance) return;
    World* world = World::Current();
    if (!world) {
        Log::Error("MainThreadDispatcher.Initialize: there is no world to put the dispatcher in");
        return;
    }
    Node* node = Node::CreateInScene("MainThreadDispatcher", world->PersistentScene());
    node->AddComponent<MainThreadDispatcher>();
}

void MainThreadDispatcher::RunOnMainThread(std::function<void()> action) {
    std::lock_guard lock(_executionQueueLock);
    // The wrapper makes an empty function harmless and logs a standard exception where the action
    // ran, so OnUpdate's own handlers see only what this one lets through.
    _executionQueue.emplace_back([action = std::move(action)] {
        if (!action) return;
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(FormatComposite("主线程操作异常: {0}", {e.what()}));
        }
        // A failure without a message is left to the drain, which catches
        // everything.
    });
}

void MainThreadDispatcher::OnCreate() {
    if (!_instance) _instance.Reset(this);
}

void MainThreadDispatcher::OnUpdate() {
    // Held while the actions run, so another thread calling RunOnMainThread waits until the drain
    // is over.
    std::lock_guard lock(_executionQueueLock);
    while (!_executionQueue.empty()) {
        // Taken off the queue before it runs: a failing action is not retried, and one that queues
        // more work changes the deque only after this entry is gone.
        std::function<void()> action = std::move(_executionQueue.front());
        _executionQueue.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(FormatComposite("主线程操作执行失败: {0}", {e.what()}));
        } catch (...) {
            Log::Error(FormatComposite("主线程操作执行失败: {0}", {"unknown exception"}));
        }
    }
}

void MainThreadDispatcher::OnDestroy() {
    // A second dispatcher going away must not clear work that the registered one still has to run.
    if (_instance != this) return;
    _instance.Reset();
    // The dispatcher goes with its engine; what that run left queued must
    // not run in the next one.
    std::lock_guard lock(_executionQueueLock);
    _executionQueue.clear();
}
