// The shipped progression content: the catalogues and their templates and
// pictures, the upgrade panel, level bar and HUD templates, and the shop and
// reward scenes as the scene master opens them.
#include <set>

#include "Animation/Animator.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Model/ModelAsset.h"
#include "Model/ModelRenderer.h"
#include "Physics/Collider.h"
#include "ProgressionTest.h"
#include "Scene/SceneManager.h"
#include "UI/Button.h"
#include "UI/Image.h"
#include "UI/LevelBar/LevelBar.h"
#include "UI/ScrollRect.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/ArenaLook.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Shop/ShopItemView.h"
#include "UI/Shop/ShopScene.h"
#include "UI/Sprite.h"
#include "UI/Text.h"
#include "UI/UnlockSkin/RewardArena.h"
#include "UI/UnlockSkin/RewardFlow.h"
#include "UI/UnlockSkin/RewardSkin.h"
#include "UI/Upgrades/UpgradeButton.h"
#include "UI/Upgrades/UpgradePanel.h"

namespace orrin::test {
namespace {

// Builds the shipped templates and opens the shipped scenes, then holds them against the
// catalogues that OutfitItem and ArenaItem hand out. Build makes one template into a node,
// OpenScene goes through the scene master, and InScene finds a component in what was loaded. The
// catalogue lists drive the loops, so an item added to a list is checked without a change here.
// Each test also expects no error in the log, which catches trouble that the nodes themselves
// don't show.
class ContentTest : public ProgressionTest {
protected:
    // A path that doesn't load fails the expectation and gives null, so callers assert the node
    // before they use it.
    Node* Build(const std::string& path) {
        auto t = Resources::Load<NodeTemplate>(path);
        EXPECT_TRUE(t) << path;
        return t ? Instantiate(*t) : nullptr;
    }
    // Goes through the loaded scenes of this name root by root and returns the first match. Null
    // means that no such scene is loaded or that it holds no T; the reward test relies on this to
    // see that a screen has closed.
    template <class T>
    T* InScene(const std::string& scene) {
        for (Scene* s : engine->Scenes().LoadedScenes())
            if (s->Name() == scene)
                for (const auto& root : s->Roots())
                    if (T* t = root->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    // The frames after the request give the scene time to load and its components time to start
    // before a caller looks inside.
    void OpenScene(SceneID id) {
        SceneMaster::Instance()->OpenScene(id);
        Frames(3);
    }
};

TEST_F(ContentTest, NineDistinctSkinsEachAnimatedWithAPicture) {
    const ItemDefine* define = OutfitItem::Instance()->Define();
    ASSERT_NE(define, nullptr);
    EXPECT_EQ(define->PrefabFolder(), "Skins");
    // A lower bound, so the list may grow; the checks below follow its real size.
    ASSERT_GE(define->list.size(), 9u);
    // Every skin is the one firefighter model: its look is the gear it shows
    // and the materials it puts in the model's slots, each of which the
    // model has.
    auto rig = ModelAsset::LoadResource("Models/Firefighter");
    ASSERT_TRUE(rig && !rig->IsEmpty());
    auto hasSlot = [&](const std::string& slot) {
        for (const ModelMaterial& m : rig->materials)
            if (m.name == slot) return true;
        return false;
    };
    // A look is a multiset, so the order in which a skin lists its gear and materials makes no
    // difference. Two skins with equal looks collapse into one entry of the set, which the size
    // check after the loop notices.
    std::set<std::multiset<std::string>> looks;
    for (const std::string& id : define->list) {
        // Puts the id on every failure in this pass of the loop, including those without a message
        // of their own.
        SCOPED_TRACE(id);
        Node* skin = Build(define->PrefabFolder() + "/" + id);
        ASSERT_NE(skin, nullptr);
        Animator* animator = skin->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr) << "the shop previews the animated root";
        EXPECT_NE(animator->Controller(), nullptr);
        ModelRenderer* model = skin->GetComponent<ModelRenderer>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->model, "Models/Firefighter");
        EXPECT_FALSE(model->attachments.empty()) << "a skin wears its own helmet or hat";
        std::multiset<std::string> look;
        for (const std::string& a : model->attachments) {
            // rfind starting at 0 can only match at the very beginning, so this is a prefix test:
            // "Opt_Hat" gives 0, "My_Opt_Hat" gives npos.
            EXPECT_EQ(a.rfind("Opt_", 0), 0u) << a;
            EXPECT_GE(rig->rig.FindNode(a), 0) << "the model has no " << a;
            look.insert(a);
        }
        for (const ModelMaterialSlot& m : model->materials) {
            EXPECT_TRUE(hasSlot(m.slot)) << "the model has no material slot " << m.slot;
            EXPECT_NE(Resources::Load<Material>(m.material), nullptr) << m.material;
            // The slot is part of the entry, so the same material put in another slot counts as a
            // different look.
            look.insert(m.slot + "=" + m.material);
        }
        looks.insert(look);
        EXPECT_NE(OutfitItem::Instance()->GetPreview(id), nullptr) << id << " has no preview picture";
    }
    // An id listed twice fails here too, since both entries build the same look.
    EXPECT_EQ(looks.size(), define->list.size()) << "every skin looks different";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ContentTest, FourArenasWithGroundSkyAndPropsThatNothingCollidesWith) {
    const ItemDefine* define = ArenaItem::Instance()->Define();
    ASSERT_NE(define, nullptr);
    ASSERT_GE(define->list.size(), 4u);
    std::set<std::string> skies;
    for (const std::string& id : define->list) {
        Node* arena = Build(define->PrefabFolder() + "/" + id);
        ASSERT_NE(arena, nullptr) << id;
        ArenaLook* look = arena->GetComponent<ArenaLook>();
        ASSERT_NE(look, nullptr) << id;
        // Only the red of the top colour and the green of the horizon make up the key. Arenas that
        // agree in both count as one sky and fail the size check below, even if other channels
        // differ.
        skies.insert(std::to_string(look->skyTopColor.r) + std::to_string(look->skyHorizonColor.g));
        EXPECT_NE(arena->Find("Ground"), nullptr) << id;
        EXPECT_GE(arena->Find("Props")->ChildCount(), 10) << id;
        EXPECT_TRUE(arena->GetComponentsInChildren<Collider>(true).empty()) << id;
        EXPECT_NE(ArenaItem::Instance()->GetPreview(id), nullptr) << id << " has no preview picture";
    }
    EXPECT_EQ(skies.size(), define->list.size());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ContentTest, TheHudTemplateHoldsTheFourRowsTheLevelBarTheShopButtonAndTheRewardFlow) {
    // Set before the HUD is built, so the level bar starts on level 3; the dot and fill checks
    // below depend on it.
    profile().SetLevelNumber(3);
    Node* hud = Build("UI/ProgressionHUD");
    ASSERT_NE(hud, nullptr);
    Frame();
    EXPECT_NE(hud->GetComponent<RewardFlow>(), nullptr);
    EXPECT_NE(hud->GetComponentInChildren<UpgradePanel>(), nullptr);
    auto rows = hud->GetComponentsInChildren<UpgradeButton>();
    ASSERT_EQ(rows.size(), 4u);
    const char* titles[] = {"HOSE", "RANGE", "TANK", "POWER"};
    for (size_t i = 0; i < 4; ++i) {
        // A row's position doubles as its enum value and its index into titles, so reordering the
        // rows in the template fails here.
        EXPECT_EQ(static_cast<int>(rows[i]->type), static_cast<int>(i));
        EXPECT_TRUE(rows[i]->button) << "the row's own button";
        EXPECT_EQ(rows[i]->GetNode()->Find("Title")->GetComponent<Text>()->text, titles[i]);
    }
    LevelBar* bar = hud->GetComponentInChildren<LevelBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->dotAmount, 5);
    // The first index picks the dot, (3 - 1) % 5 = 2; the second picks that dot's current marker,
    // which is also child 2.
    EXPECT_EQ(bar->dotGroup->GetChild(2)->GetChild(2)->ActiveSelf(), true) << "level 3 is the current dot";
    // The fill reaches the current dot: index 2 out of a last index of 4 gives 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(bar->fill->FillAmount(), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Play hides the warm-up panels.
    EventManager::Instance()->PostNotification(GameEvent::OnLevelStart, nullptr);
    Frame();
    EXPECT_FALSE(hud->Find("UpgradePanel")->ActiveSelf());
    EXPECT_FALSE(hud->Find("ShopButton")->ActiveSelf());
    EXPECT_TRUE(hud->Find("LevelBar")->ActiveSelf());
}

TEST_F(ContentTest, TheShopSceneShowsEverySkinOnTwoPagesWithTheEquippedModel) {
    OutfitItem::Instance()->Unlock("Desert", true);
    profile().SetCoins(600);
    OpenScene(SceneID::Shop);
    ShopScene* shop = InScene<ShopScene>("Shop");
    ASSERT_NE(shop, nullptr);
    const auto& ids = OutfitItem::Instance()->Define()->list;
    ASSERT_EQ(shop->itemViews.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(shop->itemViews[i]->Id(), ids[i]);
        ASSERT_TRUE(shop->itemViews[i]->icon->sprite) << ids[i];
        EXPECT_EQ(shop->itemViews[i]->icon->sprite->Path(), "Skins/Preview/" + ids[i]);
    }
    // A literal, unlike the tile count: a catalogue long enough for a third page fails here
    // although the loop above still passes.
    EXPECT_EQ(shop->pageCount, 2);
    EXPECT_EQ(shop->dots.size(), 2u);
    EXPECT_EQ(shop->previewModels.size(), ids.size());
    // There is a model for each skin and only the equipped one is active. Counting them catches
    // two shown at once as well as none.
    int shown = 0;
    for (auto& [id, model] : shop->previewModels) {
        EXPECT_EQ(model->GetLayer(), 5) << id;
        if (model->ActiveSelf()) {
            ++shown;
            EXPECT_EQ(id, "Desert");
        }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shop->unlockButton->interactable);
    EXPECT_NEAR(shop->scroll->HorizontalNormalizedPosition(), 0.0f, 1e-4f) << "Desert is on the first page";
    // Checked before the unlock, so it covers opening and showing the shop.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Which skin comes out is left open, so the test looks at the price alone: 600 - 500 = 100.
    shop->UnlockRandom();
    EXPECT_EQ(profile().Coins(), 100);
}

TEST_F(ContentTest, TheRewardScenesOfferTheItemInProgress) {
    OpenScene(SceneID::RewardArena);
    RewardArena* arena = InScene<RewardArena>("RewardArena");
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->arenaInProgress, "Suburb") << "the first run owns CityBlock; the counter starts at 0";
    ASSERT_TRUE(arena->preview->sprite);
    EXPECT_EQ(arena->preview->sprite->Path(), "Arenas/Preview/Suburb");

    OpenScene(SceneID::RewardSkin);
    RewardSkin* skin = InScene<RewardSkin>("RewardSkin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->skinInProgress, "Night");
    EXPECT_EQ(skin->skinWraper->ChildCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // A claim has to equip the skin and close the screen. The frames let the scene unload before
    // the lookup that expects null.
    skin->OnClaimClick();
    Frames(3);
    EXPECT_EQ(OutfitItem::Instance()->Current(), "Night");
    EXPECT_EQ(InScene<RewardSkin>("RewardSkin"), nullptr) << "closed";
}

}  // namespace
}  // namespace orrin::test
