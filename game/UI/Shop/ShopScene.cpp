/*
 * Drives the shop screen: enabling it clones preview models of the skins, hands each model's name
 * to a tile as its skin id, and shows the model of the equipped skin. After that, a tile's
 * OnSelect swaps the visible model, a coin change redraws the unlock button and scrolls to the
 * selected tile, and the frame update eases the pages to the nearest stop. The order in OnEnable
 * matters: models must exist before the tiles get their ids, and the ids before RefreshUI looks
 * for the selected tile.
 */
#include "UI/Shop/ShopScene.h"

#include <algorithm>
#include <string>

#include "Animation/Animator.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Input/InputSystem.h"
#include "Manager/EventManager.h"
#include "Manager/GameConst.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Manager/Utils.h"
#include "Scene/SceneFile.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/RectTransform.h"
#include "UI/ScrollRect.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Shop/ShopItemView.h"
#include "UI/Text.h"

using namespace orrin;

// The strings are the registered names, so renaming a member does not rename its entry. State
// worked out at run time, such as itemViews, interval and pageCount, is left out.
void ShopScene::Describe(TypeBuilder<ShopScene>& b) {
    b.Field("rewardCoinAmount", &ShopScene::rewardCoinAmount);
    b.Field("unlockButton", &ShopScene::unlockButton);
    b.Field("getCoinButton", &ShopScene::getCoinButton);
    b.Field("priceText", &ShopScene::priceText);
    b.Field("previewTransform", &ShopScene::previewTransform);
    b.Field("scroll", &ShopScene::scroll);
    b.Field("dots", &ShopScene::dots);
    b.Field("navs", &ShopScene::navs);
    b.Field("pageWidth", &ShopScene::pageWidth);
    b.Field("snapVelocity", &ShopScene::snapVelocity);
    b.Field("snapForce", &ShopScene::snapForce);
    b.Method("UnlockRandom", &ShopScene::UnlockRandom);
    b.Method("GetCoin", &ShopScene::GetCoin);
    b.Method("Close", &ShopScene::Close);
}

void ShopScene::OnEnable() {
    itemViews.clear();
    for (ShopItemView* view : GetNode()->GetComponentsInChildren<ShopItemView>(false))
        itemViews.emplace_back(view);

    OutfitItem* items = OutfitItem::Instance();
    if (const ItemDefine* define = items ? items->Define() : nullptr)
        playerSkins.insert(playerSkins.end(), define->list.begin(), define->list.end());

    if (previewTransform) {
        // No more models than tiles are built: 12 skins on 9 tiles give 9 models.
        const size_t models = std::min(playerSkins.size(), itemViews.size());
        for (size_t i = 0; i < models; ++i)
            if (Node* model = MakePreviewModel(playerSkins[i])) previewModels[playerSkins[i]].Reset(model);
        // Comes after the cloning so that the new models are moved to the UI layer too.
        kestrel::Utils::SetLayerRecursively(previewTransform.Get(), GameConst::Data().UILayer);

        // Tiles follow the order of the preview models.
        const size_t tiles = std::min(itemViews.size(), static_cast<size_t>(previewTransform->ChildCount()));
        // A skin without a model closes the gap instead of leaving a hole. With nine skins and
        // tiles and an initially empty previewTransform, a third skin that fails leaves eight
        // children: the third tile gets the fourth skin, and the ninth tile is never initialised.
        for (size_t i = 0; i < tiles; ++i) {
            ShopItemView* view = itemViews[i].Get();
            if (!view) continue;
            view->Init(previewTransform->GetChild(static_cast<int>(i))->GetName());
            view->OnSelect = [this](const std::string& id) { OnItemSelected(id); };
            if (items && view->Id() == items->Current()) ShowPreview(view->Id());
        }
    }

    if (priceText) priceText->text = std::to_string(UNLOCK_RANDOM_PRICE);
    RefreshUI();
    InitScroll();
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ShopScene::RefreshUI));
}

void ShopScene::OnDisable() {
    // Matches the owner passed to AddListener in InitScroll; the lambda there holds a raw this and
    // must not stay registered after the screen is disabled.
    if (scroll) scroll->onValueChanged.RemoveListeners(this);
    if (auto* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ShopScene::RefreshUI));
}

// Clones the template, keeps only the node that carries the animator and names it after the skin.
// The caller stores the result in previewModels; a null result means that nothing was left under
// previewTransform.
Node* ShopScene::MakePreviewModel(const std::string& id) {
    OutfitItem* items = OutfitItem::Instance();
    auto prefab = items ? items->GetPrefab(id) : nullptr;
    if (!prefab) {
        Log::Warning("ShopScene: skin '" + id + "' has no template; it gets no preview model", this);
        return nullptr;
    }
    Node* root = Instantiate(*prefab, previewTransform.Get());
    if (!root) return nullptr;
    Animator* animator = root->GetComponentInChildren<Animator>(false);
    if (!animator) {
        Log::Warning("ShopScene: skin '" + id + "' has no Animator in its template; it gets no preview model",
                     this);
        // The rejected clone goes at once; as a leftover child it would be counted in OnEnable and
        // give a tile its node name as a skin id.
        World::Get().DestroyImmediate(root);
        return nullptr;
    }
    Node* model = animator->GetNode();
    if (model != root) {
        // Only the animated part is the model; the rest of the template goes now,
        // before the tiles count the models.
        model->SetParent(previewTransform.Get(), false);
        // The model has already been moved out from under root, otherwise it would be destroyed
        // along with it.
        World::Get().DestroyImmediate(root);
    }
    // OnEnable reads this name back as the tile's id, so it must be exactly the skin id.
    model->SetName(id);
    return model;
}

// Hides all the models first, so at most one stays visible; an id without a model leaves the
// preview empty.
void ShopScene::ShowPreview(const std::string& id) {
    for (auto& [name, model] : previewModels)
        if (model) model->SetActive(false);
    auto it = previewModels.find(id);
    if (it != previewModels.end() && it->second) it->second->SetActive(true);
}

// Refreshes the whole set of tiles, because the one that was equipped before must lose its mark as
// well. The preview changes only if a tile carries the id that is now equipped.
void ShopScene::OnItemSelected(const std::string& id) {
    OutfitItem* items = OutfitItem::Instance();
    for (const Ref<ShopItemView>& ref : itemViews) {
        ShopItemView* view = ref.Get();
        if (!view) continue;
        view->Refresh();
        if (items && items->Current() == view->Id()) ShowPreview(id);
    }
}

void ShopScene::RefreshUI(GameEvent, Component*, const std::any&) {
    const Profile* profile = Profile::Instance();
    // Without a profile the player counts as having no coins, which disables the unlock button.
    const int32_t coins = profile ? profile->Coins() : 0;
    if (unlockButton) unlockButton->interactable = coins >= UNLOCK_RANDOM_PRICE;
    // Has to come before the content width and tile positions are read below.
    Canvas::ForceUpdateCanvases();

    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    for (const Ref<ShopItemView>& ref : itemViews) {
        ShopItemView* view = ref.Get();
        if (!view || !view->IsSelected()) continue;
        const float width = content->Width();
        // A width of zero would make the division below meaningless, so the scroll position is
        // left alone.
        if (width <= 0) return;
        const float x = content->GetNode()->InverseTransformPoint(view->GetNode()->Position()).x / width;
        // The page whose span of the content holds the tile. With two pages
        // this is x rounded (ties to even); the general form also finds the
        // middle pages of a longer shop.
        const int32_t pages = std::max(1, content->GetNode()->ChildCount());
        // With three pages a tile at x = 0.5 gives 0.5 * 3 - 0.5 = 1, the middle page, and the
        // position below becomes 1 / 2 = 0.5. The clamp keeps a tile beyond the content's edges on
        // the first or last page.
        const int32_t page =
            std::clamp(Math::RoundToEvenInt(x * static_cast<float>(pages) - 0.5f), 0, pages - 1);
        const float position = pages > 1 ? static_cast<float>(page) / static_cast<float>(pages - 1) : 0.0f;
        scroll->SetHorizontalNormalizedPosition(position);
        return;
    }
}

void ShopScene::InitScroll() {
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) {
        Log::Warning("ShopScene: the scroll view has no content; the pages do not snap", this);
        return;
    }
    scroll->onValueChanged.AddListener([this](Vec2 p) { OnValueChange(p); }, this);
    contentWidth = content->Width();
    pageCount = content->GetNode()->ChildCount();
    // Three pages stop at 0, 0.5 and 1, so the interval is 0.5. A single page gets 0, which is why
    // OnUpdate divides by it only when pageCount is above 1.
    interval = pageCount > 1 ? 1.0f / static_cast<float>(pageCount - 1) : 0.0f;
}

void ShopScene::OnValueChange(Vec2) {}

bool ShopScene::IsPressed() const {
    const InputSystem* input = InputSystem::Current();
    return input && input->PointerPressedThisFrame();
}

bool ShopScene::WasReleased() const {
    const InputSystem* input = InputSystem::Current();
    return input && input->PointerReleasedThisFrame();
}

void ShopScene::OnUpdate() {
    if (IsPressed()) return;
    if (!scroll) return;
    // While a swipe is still fast the scroll view moves freely; dots and arrows also wait until it
    // slows down.
    if (glm::length(scroll->Velocity()) > snapVelocity) return;
    if (WasReleased()) scroll->StopMovement();

    float position = 0;
    int32_t page = 0;
    if (pageCount > 1) {
        const float p = scroll->HorizontalNormalizedPosition();
        const float k = Math::RoundToEven(p / interval);
        // Covers a share of the remaining distance per frame, clamped so that a long frame lands
        // on the page and does not overshoot. With three pages, p = 0.3 gives k = 1 and a target
        // of 0.5; at snapForce 50 and a frame of 0.01 s the share is 0.5, so the position becomes
        // 0.4.
        position = p + (k * interval - p) * Math::Clamp01(snapForce * Time::deltaTime);
        scroll->SetHorizontalNormalizedPosition(position);
        page = Math::RoundToEvenInt(position * static_cast<float>(pageCount - 1));
    }
    // A single page has nowhere to snap to: its dot shows and both arrows hide.
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->SetActive(static_cast<int32_t>(i) == page);
    // With three pages the edge is 1/3: at 0 only the next arrow shows, at 0.5 both, at 1 only the
    // previous one. The max avoids dividing by zero when the content has no pages.
    const float edge = 1.0f / static_cast<float>(std::max(pageCount, 1));
    if (navs.size() > 0 && navs[0]) navs[0]->SetActive(pageCount > 1 && position > edge);
    if (navs.size() > 1 && navs[1]) navs[1]->SetActive(pageCount > 1 && position < 1.0f - edge);
}

void ShopScene::UnlockRandom() {
    Profile* profile = Profile::Instance();
    OutfitItem* items = OutfitItem::Instance();
    if (!profile || !items || profile->Coins() < UNLOCK_RANDOM_PRICE) return;
    const std::string id = items->RandomItem("");
    for (const Ref<ShopItemView>& ref : itemViews) {
        ShopItemView* view = ref.Get();
        // An empty draw (no skins listed) must not match the tiles that got no id.
        if (!view || id.empty() || view->Id() != id) continue;
        // The price is taken only once a tile with the drawn id is found, so a draw that has no
        // tile costs nothing.
        profile->SetCoins(profile->Coins() - UNLOCK_RANDOM_PRICE);
        view->Unlock();
    }
    // Also scrolls to the page of the selected tile, which may be a different page from the one in
    // view.
    RefreshUI();
}

void ShopScene::GetCoin() {
    if (Profile* profile = Profile::Instance()) profile->AddCoins(rewardCoinAmount);
}

void ShopScene::Close() {
    SceneMaster* sm = SceneMaster::Instance();
    if (!sm) return;
    // The gameplay scene is reloaded before this scene asks for its own closing. Without a
    // SceneMaster neither happens and the shop stays open.
    sm->ReloadScene(SceneID::Gameplay);
    sm->CloseScene(SceneID::Shop);
}
