/*
 * Opens the shop scene and shows a notice while the catalogue holds a skin marked new. The notice
 * follows the OnInteractiveSkin event, which the catalogue posts when an item is unlocked or
 * equipped. It listens from OnEnable to OnDisable.
 */
#include "UI/Shop/ShopButton.h"

#include "Animation/Animator.h"
#include "Manager/EventManager.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "UI/Shop/OutfitItem.h"

using namespace orrin;

void ShopButton::Describe(TypeBuilder<ShopButton>& b) {
    b.Field("noticeAnimation", &ShopButton::noticeAnimation);
    b.Method("OpenShop", &ShopButton::OpenShop);
}

void ShopButton::OpenShop() {
    SceneMaster* sm = SceneMaster::Instance();
    if (!sm) return;
    sm->ShowLoading(1.5f, true);
    sm->OpenScene(SceneID::Shop);
}

void ShopButton::OnEnable() {
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnInteractiveSkin, OnEvent(this, &ShopButton::UpdateNotice));
    // Called once directly, because changes posted while the button was disabled did not reach it.
    UpdateNotice();
}

void ShopButton::OnDisable() {
    if (auto* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnInteractiveSkin, OnEvent(this, &ShopButton::UpdateNotice));
}

void ShopButton::UpdateNotice(GameEvent, Component*, const std::any&) {
    if (!noticeAnimation) return;
    OutfitItem* items = OutfitItem::Instance();
    noticeAnimation->GetNode()->SetActive(items && items->HasNew());
}
