/*
 * Switches a badge node on or off to match whether the achievement manager reports something new,
 * and opens the manager's menu on request. The badge state is not stored: it is worked out again
 * on enabling and on each OnMissionNotice event while the button listens.
 */
#include "Manager/Achievement/MissionButton.h"

#include "Animation/Animator.h"
#include "Core/Node.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/EventManager.h"

using namespace orrin;

void MissionButton::Describe(TypeBuilder<MissionButton>& b) {
    b.Field("noticeAnimation", &MissionButton::noticeAnimation);
    b.Method("Open", &MissionButton::Open);
}

void MissionButton::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnMissionNotice, OnEvent(this, &MissionButton::UpdateNotice));
    // A notice posted while the button was disabled never reached it, so the badge catches up
    // here.
    UpdateNotice(GameEvent::OnMissionNotice, this, {});
}

void MissionButton::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnMissionNotice, OnEvent(this, &MissionButton::UpdateNotice));
}

void MissionButton::UpdateNotice(GameEvent, Component*, const std::any&) {
    Animator* badge = noticeAnimation.Get();
    if (!badge) return;
    badge->GetNode()->SetActive(Achievement::Instance && Achievement::Instance->HasNew());
}

void MissionButton::Open() {
    if (Achievement::Instance) Achievement::Instance->OpenMenu();
}
