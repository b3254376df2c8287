/*
 * Listens to the level events while enabled and passes start and end on to the scene events of the
 * same component, without the sender or parameter. OnDisable must remove the same event and
 * handler pairs that OnEnable adds.
 */
#include "UI/GlobalCoin/GameStateListener.h"

#include "Manager/EventManager.h"

using namespace orrin;

void GameStateListener::OnEnable() {
    if (auto* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelWarmup, OnEvent(this, &GameStateListener::OnLevelWarmup));
        bus->AddListener(GameEvent::OnLevelStart, OnEvent(this, &GameStateListener::OnLevelStart));
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &GameStateListener::OnLevelEnd));
    }
}

void GameStateListener::OnDisable() {
    if (auto* bus = EventManager::Existing()) {
        bus->RemoveEvent(GameEvent::OnLevelWarmup, OnEvent(this, &GameStateListener::OnLevelWarmup));
        bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent(this, &GameStateListener::OnLevelStart));
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &GameStateListener::OnLevelEnd));
    }
}

// Warm-up has no scene event to invoke, so the notice ends here.
void GameStateListener::OnLevelWarmup(GameEvent, Component*, const std::any&) {}
void GameStateListener::OnLevelStart(GameEvent, Component*, const std::any&) { onLevelStart.Invoke(); }
void GameStateListener::OnLevelEnd(GameEvent, Component*, const std::any&) { onLeveComplete.Invoke(); }
