/*
 * Shows one skin in the shop and carries out presses on it. Init must come first, as it stores the
 * id that the later queries and presses use. Ownership, selection and the new mark are not kept
 * here but asked of OutfitItem each time. The catalogue's change event updates only the new badge,
 * so the owned, locked and selected marks stay as they are until Refresh is called.
 */
#include "UI/Shop/ShopItemView.h"

#include "Manager/EventManager.h"
#include "UI/Image.h"
#include "UI/Shop/OutfitItem.h"

using namespace orrin;

void ShopItemView::Describe(TypeBuilder<ShopItemView>& b) {
    b.Field("ownedObject", &ShopItemView::ownedObject);
    b.Field("lockedObject", &ShopItemView::lockedObject);
    b.Field("selectedObject", &ShopItemView::selectedObject);
    b.Field("vipObject", &ShopItemView::vipObject);
    b.Field("rvLockObject", &ShopItemView::rvLockObject);
    b.Field("newObject", &ShopItemView::newObject);
    b.Field("icon", &ShopItemView::icon);
    b.Method("OnClick", &ShopItemView::OnClick);
}

void ShopItemView::OnEnable() {
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnInteractiveSkin, OnEvent(this, &ShopItemView::RefreshNewNotice));
}

void ShopItemView::OnDisable() {
    // Drops every listener of the event, the shop button's notice included;
    // the button updates its notice again when it is next enabled.
    if (auto* bus = EventManager::Existing()) bus->RemoveEvent(GameEvent::OnInteractiveSkin);
}

void ShopItemView::Init(const std::string& _id) {
    id_ = _id;
    OutfitItem* items = OutfitItem::Instance();
    if (icon) icon->sprite = items ? items->GetPreview(id_) : nullptr;
    Refresh();
    RefreshNewNotice();
}

bool ShopItemView::IsOwned() {
    OutfitItem* items = OutfitItem::Instance();
    return items && items->Owned(id_);
}

// Current() falls back to the default item, so the default skin counts as selected while nothing
// has been equipped.
bool ShopItemView::IsSelected() {
    OutfitItem* items = OutfitItem::Instance();
    return items && items->Current() == id_;
}

void ShopItemView::Refresh() {
    OutfitItem* items = OutfitItem::Instance();
    const bool owned = IsOwned();
    if (ownedObject) ownedObject->SetActive(owned);
    if (lockedObject) lockedObject->SetActive(!owned);
    if (selectedObject) selectedObject->SetActive(items && items->Current() == id_);
    if (newObject) newObject->SetActive(items && items->IsNew(id_));
}

// Serves both as the event listener and as a plain call from Init. The arguments are ignored
// because the view looks up its own id, whichever item changed.
void ShopItemView::RefreshNewNotice(GameEvent, Component*, const std::any&) {
    OutfitItem* items = OutfitItem::Instance();
    if (newObject) newObject->SetActive(items && items->IsNew(id_));
}

void ShopItemView::OnClick() {
    // A press on a locked skin ends here, without a call to OnSelect.
    if (!IsOwned()) return;
    if (OutfitItem* items = OutfitItem::Instance()) items->SetCurrent(id_);
    if (OnSelect) OnSelect(id_);
}

void ShopItemView::Unlock() {
    if (OutfitItem* items = OutfitItem::Instance()) {
        items->Unlock(id_, true);
        // For an id already owned, Unlock changes only the record in memory, and this call stores
        // the choice and clears the new mark. For a newly owned id both calls save and post, so
        // listeners hear the event twice.
        items->SetCurrent(id_);
    }
    if (OnSelect) OnSelect(id_);
}
