/*
 * Runs one visit to the chest room, from enabling to closing. Enabling resets the visit to one key
 * and no openings, then settles in advance which opening pays the best prize and what that prize
 * is. Each opening draws a prize, hands it to the chest's view, pays it out and advances
 * openCount, which both the draw and the buttons depend on. Chest buttons come in by index through
 * ChestAt; the key path spends a key, the RV path does not. Disabling switches the covered
 * canvases back on.
 */
#include "UI/ChestRoom/ChestRoom.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Random.h"
#include "Core/World.h"
#include "Manager/Analytics.h"
#include "Manager/EventManager.h"
#include "Manager/GameConst.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Manager/Utils.h"
#include "Scene/SceneFile.h"
#include "Tween/Tweens.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/Image.h"
#include "UI/Localization.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Text.h"

using orrin::Node;
using orrin::Ref;

void ChestRoom::Describe(orrin::TypeBuilder<ChestRoom>& b) {
    b.Field("chestWraper", &ChestRoom::chestWraper);
    b.Field("previewWraper", &ChestRoom::previewWraper);
    b.Field("gemsModel", &ChestRoom::gemsModel);
    b.Field("key", &ChestRoom::key);
    b.Field("getMoreKeyButton", &ChestRoom::getMoreKeyButton);
    b.Field("closeButton", &ChestRoom::closeButton);
    b.Field("gemText", &ChestRoom::gemText);
    b.Field("guideText", &ChestRoom::guideText);
    b.Field("surprise", &ChestRoom::surprise);
    // OnEnable draws this anew, so a value set from outside lasts only until the room is next
    // enabled.
    b.Field("bestPrizeIndex", &ChestRoom::bestPrizeIndex);
    b.Method("OpenChestAt", &ChestRoom::OpenChestAt);
    b.Method("OpenChestByRVAt", &ChestRoom::OpenChestByRVAt);
    b.Method("GetMoreKey", &ChestRoom::GetMoreKey);
    b.Method("Close", &ChestRoom::Close);
    b.Method("RefreshButton", &ChestRoom::RefreshButton);
}

void ChestRoom::OnCreate() {
    // The order in which the views are found becomes the index that OpenChestAt and
    // OpenChestByRVAt take.
    chests.clear();
    if (Node* wraper = chestWraper.Get())
        for (ChestItemView* view : wraper->GetComponentsInChildren<ChestItemView>(false))
            chests.emplace_back(view);
}

void ChestRoom::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ChestRoom::OnCoinChange));
    // The handler ignores its arguments and reads the profile, so this direct call fills the text
    // before any coin event arrives.
    OnCoinChange(GameEvent::OnCoinChange, this, {});

    ::Key::Holding = false;
    // The amount is set, not added to, so keys left from an earlier visit do not carry over.
    if (Profile* profile = Profile::Instance()) profile->SetKeyAmount(1);

    openCount = 0;
    // openCount starts at zero, so an index of 1 makes the second opening the best one and 2 the
    // third.
    bestPrizeIndex = orrin::Random::Range(1, 3);

    PrepareBestPrize();
    // Needs the key count and openCount set above: with one key and no opening yet, the guide
    // shows and both buttons are hidden.
    RefreshButton();
    CoverScreensBelow();
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("enter_chest_room");
}

void ChestRoom::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ChestRoom::OnCoinChange));
    // covered_ holds just the canvases this room switched off, so one that was already disabled
    // before the visit is not turned on here.
    for (const orrin::Ref<orrin::Canvas>& c : covered_)
        if (orrin::Canvas* canvas = c.Get()) canvas->SetEnabled(true);
    covered_.clear();
}

void ChestRoom::CoverScreensBelow() {
    const orrin::Canvas* own = GetNode()->GetComponent<orrin::Canvas>();
    if (!own) return;
    const std::vector<orrin::Canvas*> showing = orrin::Canvas::AllEnabled();  // disabling changes the list
    for (orrin::Canvas* c : showing) {
        // Canvases level with the room or above it stay on, as do those nested inside it.
        if (c == own || c->sortingOrder >= own->sortingOrder || c->GetNode()->IsChildOf(GetNode())) continue;
        c->SetEnabled(false);
        covered_.emplace_back(c);
    }
}

// Searches depth first, testing a node before its children. The result points into the given JSON,
// so it is valid only while the template owning that JSON lives; PrepareBestPrize keeps the
// template in prefab for that long.
const orrin::Json* ChestRoom::FindAnimatorNode(const orrin::Json& node) {
    if (!node.is_object()) return nullptr;
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
        for (const orrin::Json& c : *comps)
            if (c.is_object() && c.contains("type") && c["type"] == "Animator") return &node;
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const orrin::Json& child : *children)
            if (const orrin::Json* found = FindAnimatorNode(child)) return found;
    return nullptr;
}

Node* ChestRoom::MakePreview(const orrin::NodeTemplate& skin, const orrin::Json& animatorNode) {
    Node* parent = previewWraper.Get();
    // Comparing addresses works because FindAnimatorNode returns the very node it was given when
    // the root matches. The whole template is then instantiated; otherwise just the animator's
    // branch is built, leaving the rest of the prefab out.
    if (&animatorNode == &skin.Root()) return orrin::Instantiate(skin, parent);
    // A name of the wrong kind is the builder's to report; it must not throw here.
    auto named = animatorNode.find("name");
    const std::string name =
        named != animatorNode.end() && named->is_string() ? named->get<std::string>() : skin.Name();
    return orrin::SceneFile::Build(animatorNode, skin.Path(), parent, nullptr, name + "(Clone)");
}

// Falls back to coins when any link is lacking: the outfits, a drawn name, its prefab, an animator
// node, the preview parent or the built copy. rewardSkin may then still hold a name, so bestPrize
// is what tells the two cases apart.
void ChestRoom::PrepareBestPrize() {
    // A visit shows one preview: the model of an earlier visit goes.
    if (Node* old = itemPreview.Get()) orrin::Destroy(old);
    itemPreview.Reset();

    OutfitItem* outfits = OutfitItem::Instance();
    rewardSkin = outfits ? outfits->RandomItem("") : std::string();
    std::shared_ptr<orrin::NodeTemplate> prefab;
    const orrin::Json* animatorNode = nullptr;
    if (!rewardSkin.empty() && outfits) {
        prefab = outfits->GetPrefab(rewardSkin);
        if (prefab) animatorNode = FindAnimatorNode(prefab->Root());
    }

    Node* copy = nullptr;
    if (animatorNode && previewWraper) copy = MakePreview(*prefab, *animatorNode);
    if (copy) {
        // Done after the copy is attached, because the layer spreads from the parent down and has
        // to reach the copy too.
        kestrel::Utils::SetLayerRecursively(previewWraper.Get(), GameConst::Data().UILayer);
        copy->SetLocalPosition(orrin::Vec3(0.0f));
        copy->SetLocalRotation(orrin::Quat(1, 0, 0, 0));
        itemPreview.Reset(copy);
        bestPrize = ChestItemData(10, rewardSkin, copy);
        if (Node* pile = gemsModel.Get()) pile->SetActive(false);
    } else {
        // A draw of 7 makes a prize of 700 coins.
        bestPrize = ChestItemData(100 * orrin::Random::Range(5, 11), "", nullptr);
        if (Node* pile = gemsModel.Get()) pile->SetActive(true);
    }
}

void ChestRoom::OnCoinChange(GameEvent, orrin::Component*, const std::any&) {
    const Profile* profile = Profile::Instance();
    if (orrin::Text* t = gemText.Get(); t && profile) t->text = std::to_string(profile->Coins());
}

// Reads openCount without changing it. Both callers add one after the draw, so the best prize
// comes up once and later openings pay the ordinary kind, where a draw of 3 gives 150 coins.
ChestRoom::ChestItemData ChestRoom::DrawPrize(bool& special) {
    special = openCount == bestPrizeIndex;
    if (!special) return ChestItemData(50 * orrin::Random::Range(1, 6), "", nullptr);
    // The pop-up goes with a skin; a best prize in coins appears without it.
    if (itemPreview)
        if (Node* pop = surprise.Get()) {
            pop->SetActive(true);
            pop->SetLocalScale(orrin::Vec3(0.0f));
            // Grows over 0.3 seconds, then shrinks away between 3.0 and 3.3 seconds.
            orrin::Tweens::Scale(pop, 1.0f, 0.3f);
            orrin::Tweens::Scale(pop, 0.0f, 0.3f).SetDelay(3.0f);
        }
    return bestPrize;
}

void ChestRoom::TintKey() {
    const Profile* profile = Profile::Instance();
    orrin::Image* icon = key.Get();
    if (!icon || !profile) return;
    // White leaves the icon's own colours unchanged; with no key left it fades to a faint black
    // shape.
    icon->color = profile->KeyAmount() > 0 ? orrin::Color(1, 1, 1, 1) : orrin::Color(0, 0, 0, 0.2f);
}

void ChestRoom::OpenChest(ChestItemView* chest) {
    Profile* profile = Profile::Instance();
    if (!profile || !chest) return;
    if (profile->KeyAmount() <= 0) {
        kestrel::Utils::Toast(orrin::Localization::Get("chest.needKey"));
        return;
    }
    profile->SetKeyAmount(profile->KeyAmount() - 1);
    TintKey();
    bool special = false;
    const ChestItemData prize = DrawPrize(special);
    chest->SetData(prize, special);
    chest->Open();
    ClaimData(prize);
    openCount += 1;
    // Comes last because it reads both counts. After the first chest of a visit, keys have gone
    // from 1 to 0 and openCount from 0 to 1, so another key and the close button are both offered.
    RefreshButton();
}

void ChestRoom::OpenChestByRV(ChestItemView* chest) {
    OpenChestFromUI(chest);
}

// Opens a chest without asking for or spending a key. RefreshButton is not called here, so the
// close button is shown directly.
void ChestRoom::OpenChestFromUI(ChestItemView* chest) {
    if (!chest) return;
    bool special = false;
    const ChestItemData prize = DrawPrize(special);
    chest->SetData(prize, special);
    chest->Open();
    ClaimData(prize);
    openCount += 1;
    if (orrin::Button* close = closeButton.Get()) close->GetNode()->SetActive(true);
    // Children are picked by position, so their order under a chest's node matters: child 4 is
    // hidden on the opened chest, child 5 on all the chests.
    if (Node* extra = chest->GetNode()->GetChild(4)) extra->SetActive(false);
    for (const Ref<ChestItemView>& ref : chests)
        if (ChestItemView* view = ref.Get())
            if (Node* extra = view->GetNode()->GetChild(5)) extra->SetActive(false);
}

ChestItemView* ChestRoom::ChestAt(int32_t index) {
    // The sign is tested before the index is cast, since a negative one would turn into a huge
    // unsigned number. An empty reference counts as no chest.
    if (index < 0 || index >= static_cast<int32_t>(chests.size()) || !chests[static_cast<size_t>(index)]) {
        orrin::Log::Warning(
            "ChestRoom: there is no chest " + std::to_string(index) + " of " + std::to_string(chests.size()),
            this);
        return nullptr;
    }
    return chests[static_cast<size_t>(index)].Get();
}

void ChestRoom::OpenChestAt(int32_t index) {
    if (ChestItemView* chest = ChestAt(index)) OpenChest(chest);
}

void ChestRoom::OpenChestByRVAt(int32_t index) {
    if (ChestItemView* chest = ChestAt(index)) OpenChestByRV(chest);
}

void ChestRoom::ClaimData(const ChestItemData& d) {
    // A skin is paid by unlocking it alone; the early return keeps the 10 in its prize data from
    // being added as coins.
    if (!d.itemId.empty() && d.itemPreview) {
        if (OutfitItem* outfits = OutfitItem::Instance()) outfits->Unlock(d.itemId, false);
        return;
    }
    if (Profile* profile = Profile::Instance()) profile->AddCoins(d.gem);
}

void ChestRoom::GetMoreKey() {
    Profile* profile = Profile::Instance();
    if (!profile) return;
    profile->SetKeyAmount(profile->KeyAmount() + 1);
    TintKey();
    RefreshButton();
}

void ChestRoom::RefreshButton() {
    const Profile* profile = Profile::Instance();
    const int32_t keys = profile ? profile->KeyAmount() : 0;
    // Another key is offered only with none in hand and fewer than three openings made. Without a
    // profile the count is taken as 0.
    const bool more = keys <= 0 && openCount < 3;
    const bool close = openCount > 0;
    if (orrin::Button* b = getMoreKeyButton.Get()) b->GetNode()->SetActive(more);
    if (orrin::Button* b = closeButton.Get()) b->GetNode()->SetActive(close);
    if (Node* guide = guideText.Get()) guide->SetActive(!more && !close);
}

void ChestRoom::Close() {
    SceneMaster* sm = SceneMaster::Instance();
    if (!sm) return;
    // The loading screen is requested first and the room's own scene is closed last.
    sm->ShowLoading(3, false);
    sm->CloseScene(SceneID::RewardSkin);
    sm->ReloadScene(SceneID::Gameplay);
    sm->CloseScene(SceneID::ChestRoom);
}
