#pragma once
#include <any>
#include <unordered_map>
#include <vector>

#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "Manager/OnEvent.h"
#include "Manager/Singleton.h"

// The game-wide event bus. Posting calls every handler of the event at once,
// in the order they were added, on the main thread; there is no queue.
class EventManager : public Singleton<EventManager> {
public:
    // Handlers per event, in the order they were added. An event has an entry
    // from its first AddListener on.
    std::unordered_map<GameEvent, std::vector<OnEvent>> Listeners;

    // No duplicate check: a handler added twice runs twice.
    void AddListener(GameEvent Event_Type, OnEvent Listener);
    void PostNotification(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param = {});
    // Drops the event's entry with every handler in it, whoever added them.
    void RemoveEvent(GameEvent Event_Type);
    // Removes the first handler equal to `onEvent`, if there is one.
    void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);
    // Drops absent handlers and the events left with none.
    void RemoveRedundancies();

    void OnCreate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "EventManager"; }
    static void Describe(orrin::TypeBuilder<EventManager>&) {}

private:
    bool subscribed_ = false;
};
