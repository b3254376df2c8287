#include "Manager/EventManager.h"

#include <utility>

#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"

void EventManager::OnCreate() {
    // Listeners of unloaded scenes leave absent handlers behind; every
    // finished load is the moment to sweep them.
    if (orrin::Engine* engine = orrin::Engine::Current()) {
        engine->Scenes().sceneLoaded.AddListener(
            [this](orrin::Scene*, orrin::LoadSceneMode) { RemoveRedundancies(); }, this);
        subscribed_ = true;
    }
}

void EventManager::OnDestroy() {
    if (subscribed_)
        if (orrin::Engine* engine = orrin::Engine::Current())
            engine->Scenes().sceneLoaded.RemoveListeners(this);
    subscribed_ = false;
}

void EventManager::AddListener(GameEvent Event_Type, OnEvent Listener) {
    Listeners[Event_Type].push_back(std::move(Listener));
}

void EventManager::PostNotification(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param) {
    // The list is looked up and its length read again at every step: a
    // handler may add or remove handlers, or drop the whole entry.
    for (size_t i = 0;; ++i) {
        auto it = Listeners.find(Event_Type);
        if (it == Listeners.end() || i >= it->second.size()) return;
        if (it->second[i].IsAbsent()) continue;
        // A copy: the call may grow the list and move its storage.
        const OnEvent handler = it->second[i];
        handler(Event_Type, Sender, Param);
    }
}

void EventManager::RemoveEvent(GameEvent Event_Type) {
    Listeners.erase(Event_Type);
}

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == onEvent) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void EventManager::RemoveRedundancies() {
    std::unordered_map<GameEvent, std::vector<OnEvent>> kept;
    for (auto& [event, list] : Listeners) {
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].IsAbsent()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (!list.empty()) kept.emplace(event, std::move(list));
    }
    Listeners = std::move(kept);
}
