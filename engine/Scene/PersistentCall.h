#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/TypeRegistry.h"

namespace orrin {

// One scene-bound call: a method of a component on a node of the same file,
// with an optional constant argument.
struct PersistentCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    Json argument;  // null when the method takes none
    std::string targetPath, componentType, methodName;

    void Invoke() const {
        if (Component* c = target.Get(); c && method) method->invoke(c, argument);
    }
};

// An event with calls bound in scene files and listeners added at run time.
// Persistent calls run first, in file order, then run-time listeners in the
// order they were added.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener, const void* owner = nullptr) {
        int id = nextId_++;
        listeners_.push_back(Entry{id, owner, std::move(listener)});
        return id;
    }
    void RemoveListener(int id) {
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].id == id) {
                listeners_.erase(listeners_.begin() + i);
                return;
            }
    }
    // Removes every listener added with this owner.
    void RemoveListeners(const void* owner) {
        std::erase_if(listeners_, [&](const Entry& e) { return e.owner == owner && owner != nullptr; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        for (size_t i = 0; i < persistent_.size(); ++i) persistent_[i].Invoke();
        // Copy-free iteration that tolerates listeners removing themselves.
        for (size_t i = 0; i < listeners_.size(); ++i) {
            int id = listeners_[i].id;
            listeners_[i].fn(args...);
            if (i < listeners_.size() && listeners_[i].id != id) --i;
        }
    }

    std::vector<PersistentCall>& PersistentCalls() { return persistent_; }
    const std::vector<PersistentCall>& PersistentCalls() const { return persistent_; }

private:
    struct Entry {
        int id;
        const void* owner;
        Listener fn;
    };
    std::vector<PersistentCall> persistent_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

using SceneEvent = Event<>;

namespace detail {
bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, FieldReadContext& ctx);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, FieldWriteContext& ctx);
}  // namespace detail

// [{"target": "Path/To/Node", "component": "Type", "method": "Name", "argument": 3}, ...]
template <class... Args>
struct FieldTraits<Event<Args...>> {
    static bool Read(const Json& j, Event<Args...>& e, FieldReadContext& ctx) {
        return detail::ReadPersistentCalls(j, e.PersistentCalls(), ctx);
    }
    static Json Write(const Event<Args...>& e, FieldWriteContext& ctx) {
        return detail::WritePersistentCalls(e.PersistentCalls(), ctx);
    }
};

}  // namespace orrin
