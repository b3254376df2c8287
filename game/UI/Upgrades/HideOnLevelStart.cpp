/*
 * Notes the level start in a flag and hides the node in the late update.
 */
#include "UI/Upgrades/HideOnLevelStart.h"

#include "Core/Node.h"
#include "Manager/EventManager.h"

void HideOnLevelStart::OnEnable() {
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelStart, OnEvent(this, &HideOnLevelStart::OnLevelStart));
}

void HideOnLevelStart::OnDisable() {
    if (auto* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent(this, &HideOnLevelStart::OnLevelStart));
}

void HideOnLevelStart::OnLevelStart(GameEvent, orrin::Component*, const std::any&) {
    hidePending_ = true;
}

void HideOnLevelStart::OnLateUpdate() {
    if (!hidePending_) return;
    // Cleared before the node is hidden, so that a node enabled again later is not hidden by an
    // old request.
    hidePending_ = false;
    GetNode()->SetActive(false);
}
