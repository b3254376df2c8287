/*
 * Keeps a per-object queue that the SDK's thread fills and the main thread empties in its frame
 * update. Instance() is the way in: the main thread finds or makes the node and publishes its
 * pointer atomically, and other threads only load that pointer.
 */
#include "Script/SDK/OrrinMainThreadDispatcher.h"

#include "Core/Application.h"
#include "Core/Node.h"
#include "Core/World.h"

using namespace orrin;

OrrinMainThreadDispatcher* OrrinMainThreadDispatcher::Instance() {
    // The acquire pairs with the release stores below, so a thread that sees the pointer also sees
    // the finished object.
    if (OrrinMainThreadDispatcher* live = _instance.load(std::memory_order_acquire)) return live;
    if (!Application::IsMainThread()) return nullptr;
    World* world = World::Current();
    if (!world) return nullptr;
    // A dispatcher already in the world is adopted, which avoids a second node with a separate
    // queue.
    if (auto* found = world->FindFirstObjectOf<OrrinMainThreadDispatcher>()) {
        _instance.store(found, std::memory_order_release);
        return found;
    }
    Node* node = Node::CreateInScene("OrrinMainThreadDispatcher", world->PersistentScene());
    auto* made = node->AddComponent<OrrinMainThreadDispatcher>();
    _instance.store(made, std::memory_order_release);
    return made;
}

void OrrinMainThreadDispatcher::Enqueue(std::function<void()> action) {
    std::lock_guard lock(_executionQueueLock);
    _executionQueue.push_back(std::move(action));
}

void OrrinMainThreadDispatcher::OnCreate() {
    OrrinMainThreadDispatcher* none = nullptr;
    // Succeeds only while the pointer is null, so a later duplicate cannot replace the dispatcher
    // that callers already use.
    _instance.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

void OrrinMainThreadDispatcher::OnUpdate() {
    // A throwing action leaves the loop with the lock released and the rest
    // of the queue in place; the engine logs the failure.
    std::lock_guard lock(_executionQueueLock);
    while (!_executionQueue.empty()) {
        std::function<void()> action = std::move(_executionQueue.front());
        // Popped before the call, so an action that throws is gone and the next frame starts with
        // the one after it.
        _executionQueue.pop_front();
        if (action) action();
    }
}

void OrrinMainThreadDispatcher::OnDestroy() {
    OrrinMainThreadDispatcher* self = this;
    // Clears the pointer only if it still names this object; a duplicate's destruction leaves the
    // live one published.
    _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}
