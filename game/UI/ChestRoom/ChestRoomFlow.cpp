/*
 * Carries a won key across the scene reload to the chest room. The level's end sets the static
 * visitPending, and OnStart of the next attempt opens the room after a delay, unless a leaderboard
 * is pending and the visit is left to wait for it.
 */
#include "UI/ChestRoom/ChestRoomFlow.h"

#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/EventManager.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Tween/Tweens.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/Leaderboard/LeaderboardFlow.h"

void ChestRoomFlow::Describe(orrin::TypeBuilder<ChestRoomFlow>& b) {
    b.Field("openDelay", &ChestRoomFlow::openDelay);
}

void ChestRoomFlow::VisitIfPending() {
    if (!visitPending) return;
    SceneMaster* sm = SceneMaster::Instance();
    if (!sm) return;
    // Cleared before opening, so a second call does nothing. Without a SceneMaster the flag is
    // kept and the visit stays due.
    visitPending = false;
    sm->OpenScene(SceneID::ChestRoom);
}

void ChestRoomFlow::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &ChestRoomFlow::OnLevelEnd));
}

void ChestRoomFlow::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &ChestRoomFlow::OnLevelEnd));
}

void ChestRoomFlow::OnLevelEnd(GameEvent, orrin::Component*, const std::any&) {
    const Gameplay* level = Gameplay::Instance;
    // The key is forgotten as soon as the next level's key is made, so it is read now.
    if (level && level->IsWin && Key::Holding) visitPending = true;
}

void ChestRoomFlow::OnStart() {
    if (!visitPending || LeaderboardFlow::pending) return;
    orrin::Tweens::DelayedCall(openDelay, [] { VisitIfPending(); }).SetTarget(this);
}
