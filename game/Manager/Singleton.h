#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Core/Application.h"
#include "Core/Component.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "Manager/EngineGeneration.h"

namespace singleton_detail {
// "Profile", "kestrel.Utils": the type's name with its namespaces, written
// with dots as the log and the created object's name show it.
std::string FullTypeName(std::string_view prettyFunction);

template <class T>
const std::string& FullTypeNameOf() {
    static const std::string name = FullTypeName(__PRETTY_FUNCTION__);
    return name;
}
}  // namespace singleton_detail

// The base of every game-wide manager: one live instance per type, found in
// the loaded scenes or made on first use on an object of its own that
// survives scene loads. Once the instance is gone (destroyed, or the game is
// quitting) Instance() answers nothing for the rest of the run, with a
// warning: code that runs during shutdown must expect that, and asks with
// Existing() instead, which stays quiet.
//
//   class Profile : public Singleton<Profile> { ... };
//   if (auto* p = Profile::Instance()) p->SetCoins(p->Coins() + 10);
//   if (auto* bus = EventManager::Existing()) bus->RemoveEvent(...);  // in OnDisable
//
// Instance() may be called from any thread; find-or-create is serialised per
// type. Making objects is still main-thread work, so other threads hand their
// work to the main thread before they reach for a manager.
template <class T>
class Singleton : public orrin::Behaviour {
public:
    static T* Instance() {
        SyncWithEngine();
        if (m_ShuttingDown.load(std::memory_order_acquire)) {
            WarnDestroyed();
            return nullptr;
        }
        // Recursive: a manager's creation hook may ask for its own instance.
        std::lock_guard lock(m_Lock);
        if (!m_Instance) {
            if (everHadInstance_) {
                // The instance was destroyed: never make a second one.
                m_ShuttingDown.store(true, std::memory_order_release);
                WarnDestroyed();
                return nullptr;
            }
            if (orrin::World* world = orrin::World::Current())
                m_Instance.Reset(world->FindFirstObjectOf<T>());
        }
        if (!m_Instance) {
            orrin::World* world = orrin::World::Current();
            if (!world || orrin::Application::IsQuitting()) {
                // Nothing new is built while everything is being torn down.
                if (world) m_ShuttingDown.store(true, std::memory_order_release);
                WarnDestroyed();
                return nullptr;
            }
            orrin::Node* node = orrin::Node::CreateInScene(
                singleton_detail::FullTypeNameOf<T>() + " (Singleton)", world->PersistentScene());
            T* made = node->template AddComponent<T>();
            if (!m_Instance) m_Instance.Reset(made);
        }
        everHadInstance_ = true;
        return m_Instance.Get();
    }

    // The instance while it still serves, else nothing; never makes one and
    // never warns. For disabled and destroyed hooks, which also run while the
    // game tears itself down: a listener letting go of a manager that has
    // already stopped is expected there, not a mistake worth a warning.
    static T* Existing() {
        SyncWithEngine();
        if (m_ShuttingDown.load(std::memory_order_acquire)) return nullptr;
        std::lock_guard lock(m_Lock);
        return m_Instance.Get();
    }

    // Quitting ends every manager's service. A manager with its own quit hook
    // replaces this one (the profile keeps serving until it is destroyed).
    void OnQuit() override { m_ShuttingDown.store(true, std::memory_order_release); }

protected:
    static inline std::atomic<bool> m_ShuttingDown{false};
    static inline std::recursive_mutex m_Lock;
    static inline orrin::Ref<T> m_Instance;

private:
    static void WarnDestroyed() {
        orrin::Log::Warning("[Singleton] Instance '" + singleton_detail::FullTypeNameOf<T>() +
                            "' already destroyed. Returning null.");
    }

    // A new engine is a new run: what the last one left behind is forgotten.
    static void SyncWithEngine() {
        const uint64_t generation = EngineGeneration::Current();
        if (generation_.load(std::memory_order_acquire) == generation) return;
        std::lock_guard lock(m_Lock);
        if (generation_.load(std::memory_order_relaxed) == generation) return;
        m_Instance.Reset();
        everHadInstance_ = false;
        m_ShuttingDown.store(false, std::memory_order_relaxed);
        generation_.store(generation, std::memory_order_release);
    }

    static inline bool everHadInstance_ = false;
    static inline std::atomic<uint64_t> generation_{~uint64_t{0}};
};
