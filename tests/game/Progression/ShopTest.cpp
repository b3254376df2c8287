// The shop: the random unlock and its price, tiles and their marks, the
// preview models, page snapping with its speed and pointer rules, the page
// dots and arrows, the shop button's notice, opening and closing.
#include <cmath>

#include "Animation/Animator.h"
#include "Input/InputSystem.h"
#include "Manager/GameConst.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "ProgressionTest.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/ScrollRect.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Shop/ShopButton.h"
#include "UI/Shop/ShopItemView.h"
#include "UI/Shop/ShopScene.h"
#include "UI/Shop/Turntable.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// Width of a page and also of the scroll view. With n pages the content can travel (n - 1) * 1000
// units, so page i rests at the normalized position i / (n - 1): 0, 0.5 and 1 for three pages.
constexpr float kPage = 1000;

// A shop screen built in code: `pages` pages of 1000 units in a scroll view
// one page wide, the tiles spread over them in order.
class ShopTest : public ProgressionTest {
protected:
    // Anchors and pivot are set before size and position, because the size delta is relative to
    // the anchors and the anchored position is measured from them to the pivot.
    RectTransform* Rect(Node* n, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
        auto* r = n->AddComponent<RectTransform>();
        r->SetAnchors(amin, amax);
        r->SetPivot(pivot);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(pos);
        return r;
    }
    Node* Marker(const char* name, Node* parent) {
        Node* n = MakeNode(name, parent);
        Rect(n, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10));
        return n;
    }

    // The catalogue: `ids` with templates (those in `bare` without an
    // animator, those in `missing` without any template).
    void Catalogue(const std::vector<std::string>& ids, const std::vector<std::string>& bare = {},
                   const std::vector<std::string>& missing = {}) {
        UseDefine("OutfitItem", "TestSkins", ids);
        for (const std::string& id : ids) {
            // Without a template the id stays in the catalogue, so the shop still meets it and has
            // to cope.
            if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
            const bool animated = std::find(bare.begin(), bare.end(), id) == bare.end();
            UseTemplate("TestSkins/" + id, id, animated);
        }
    }

    // Builds the whole screen and then runs its hooks. Whatever the hooks read has to be prepared
    // first: the catalogue, earlier unlocks and the coins. It is meant for one call per test,
    // since tiles and dots are appended to the fixture's lists.
    void Build(int pages, int tileCount, int coins = 0) {
        profile().SetCoins(coins);
        // As a scene file builds: every node in place before the first hook.
        world().BeginConstruction();
        root = MakeNode("Shop");
        Rect(root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(1080, 1920));
        root->AddComponent<Canvas>();
        shop = root->AddComponent<ShopScene>();

        Node* scrollNode = MakeNode("Scroll", root);
        Rect(scrollNode, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(kPage, 600));
        scroll = scrollNode->AddComponent<ScrollRect>();
        // Horizontal movement is all the pages need.
        scroll->vertical = false;
        Node* contentNode = MakeNode("Content", scrollNode);
        // Anchored to the left edge and stretched over the full height: the size delta gives the
        // width directly, while its height of 0 means as high as the parent.
        content = Rect(contentNode, Vec2(0, 0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(0), Vec2(kPage * pages, 0));
        scroll->content.Reset(content);
        // Rounded up, so no tile is left over: 4 tiles on 2 pages give (4 + 1) / 2 = 2 per page,
        // and 6 on 3 give (6 + 2) / 3 = 2.
        const int perPage = (tileCount + pages - 1) / pages;
        for (int p = 0; p < pages; ++p) {
            Node* page = MakeNode("Page" + std::to_string(p + 1), contentNode);
            Rect(page, Vec2(0, 0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(kPage * p, 0), Vec2(kPage, 0));
            // The page's share of the running tile index. The minimum cuts the last page short
            // when the tiles do not fill it.
            for (int t = p * perPage; t < std::min(tileCount, (p + 1) * perPage); ++t) {
                Node* tileNode = MakeNode("Tile" + std::to_string(t + 1), page);
                Rect(tileNode, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0.5f),
                     Vec2(150 + 250 * (t - p * perPage), 0), Vec2(200, 300));
                auto* view = tileNode->AddComponent<ShopItemView>();
                // The four markers are what the tile switches on and off to show its state; the
                // tests read that state back from them.
                view->ownedObject.Reset(Marker("Owned", tileNode));
                view->lockedObject.Reset(Marker("Locked", tileNode));
                view->selectedObject.Reset(Marker("Selected", tileNode));
                view->newObject.Reset(Marker("New", tileNode));
                Node* icon = Marker("Icon", tileNode);
                view->icon.Reset(icon->AddComponent<Image>());
                // Kept in build order, so tiles[i] is the i-th tile over all pages.
                tiles.push_back(view);
            }
            Node* dot = MakeNode("Dot" + std::to_string(p + 1), root);
            dots.push_back(dot);
            shop->dots.emplace_back(dot);
        }
        prev = MakeNode("Prev", root);
        next = MakeNode("Next", root);
        // The order matters: the first entry is the arrow to the previous page, the second the one
        // to the next.
        shop->navs = {Ref<Node>(prev), Ref<Node>(next)};
        Node* unlockNode = MakeNode("Unlock", root);
        Rect(unlockNode, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, -700), Vec2(400, 120));
        unlock = unlockNode->AddComponent<Button>();
        shop->unlockButton.Reset(unlock);
        Node* priceNode = MakeNode("Price", unlockNode);
        price = priceNode->AddComponent<Text>();
        shop->priceText.Reset(price);
        // Outside the shop's root, so the preview models are not children of the canvas.
        models = MakeNode("Models");
        shop->previewTransform.Reset(models);
        shop->scroll.Reset(scroll);
        world().EndConstruction();
        // Runs after every reference above is set, because the screen's hooks read the tiles, the
        // scroll view, the dots and the preview parent.
        world().RunCreationHooks(root);
    }

    float Position() const { return scroll->HorizontalNormalizedPosition(); }
    void SetPosition(float p) {
        scroll->SetHorizontalNormalizedPosition(p);
        // A fatal check inside a helper leaves the helper, not the test, so the test goes on after
        // a failure here. The callers build three pages, which gives the content room to move.
        ASSERT_NEAR(Position(), p, 1e-5f);
    }
    // Searches by id instead of index, because a tile gets its id from the screen. Returns null
    // when no tile carries it.
    ShopItemView* TileOf(const std::string& id) {
        for (ShopItemView* t : tiles)
            if (t->Id() == id) return t;
        return nullptr;
    }
    // Names of the models switched on, in child order. Comparing the whole list with a single id
    // checks at once that this model shows and that the others are hidden.
    std::vector<std::string> VisibleModels() const {
        std::vector<std::string> out;
        for (int i = 0; i < models->ChildCount(); ++i)
            if (models->GetChild(i)->ActiveSelf()) out.push_back(models->GetChild(i)->GetName());
        return out;
    }
    // A pointer outside every widget, so it only counts as pressed or released.
    void Pointer(bool down) { engine->GetSystem<InputSystem>().PushPointer(0, 5, 5, down); }

    // Plain pointers into the tree that Build makes; they are null or empty before it has run.
    Node* root = nullptr;
    ShopScene* shop = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<ShopItemView*> tiles;
    std::vector<Node*> dots;
    Node* prev = nullptr;
    Node* next = nullptr;
    Button* unlock = nullptr;
    Text* price = nullptr;
    Node* models = nullptr;
};

TEST_F(ShopTest, TheScreenGivesEachTileAPreviewModelAndShowsOnlyTheEquippedOne) {
    Catalogue({"A", "B", "C", "D"});
    Build(2, 4);
    ASSERT_EQ(shop->itemViews.size(), 4u);
    ASSERT_EQ(models->ChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // The one-letter ids A to D follow the index, so tile, model and id can be compared by
        // position.
        const std::string id(1, static_cast<char>('A' + i));
        EXPECT_EQ(tiles[i]->Id(), id);
        EXPECT_EQ(models->GetChild(i)->GetName(), id);
        EXPECT_EQ(models->GetChild(i)->GetLayer(), GameConst::Data().UILayer);
        // Accepts a tile without a sprite; if there is one, it must be the preview image of the
        // tile's own skin.
        ASSERT_TRUE(tiles[i]->icon->sprite == nullptr ||
                    tiles[i]->icon->sprite->Path() == "TestSkins/Preview/" + id);
    }
    EXPECT_EQ(VisibleModels(), std::vector<std::string>{"A"});
    EXPECT_EQ(price->text, "500");
    EXPECT_TRUE(tiles[0]->ownedObject->ActiveSelf());
    EXPECT_TRUE(tiles[0]->selectedObject->ActiveSelf());
    EXPECT_TRUE(tiles[1]->lockedObject->ActiveSelf());
    EXPECT_FALSE(tiles[1]->ownedObject->ActiveSelf());
    EXPECT_EQ(shop->pageCount, 2);
    // The distance between neighbouring pages in normalized units: 1 / (2 - 1) for two pages.
    EXPECT_FLOAT_EQ(shop->interval, 1.0f);
}

// The preview turns about the vertical only, at its speed in real seconds,
// also while the game's time stands still.
TEST_F(ShopTest, ThePreviewTurnsAboutTheVerticalAlsoWhileTheGameIsPaused) {
    Node* stand = MakeNode("Models");
    stand->SetEulerAngles({0, 20, 0});
    // Sixty frames are one second, so the heading goes from 20 to 20 + 30 = 50 degrees.
    stand->AddComponent<Turntable>()->degreesPerSecond = 30;
    Time::timeScale = 0;
    Frames(60);
    // The time scale is global, so it is put back before the checks.
    Time::timeScale = 1;
    const Vec3 facing = stand->TransformDirection(Vec3(0, 0, 1));
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    // The heading is recovered from the turned forward vector: a turn by h about the vertical
    // gives x = sin h and z = cos h. The y check above rules out any tilt.
    EXPECT_NEAR(glm::degrees(std::atan2(facing.x, facing.z)), 50.0f, 0.01f);
}

// Tiles are filled from the models that were made, not from the catalogue. B and C drop out for
// different reasons, so one model remains and just the first tile gets an id.
TEST_F(ShopTest, SkinsWithoutATemplateOrAnAnimatorGetNoModelAndTilesFollowTheModels) {
    Catalogue({"A", "B", "C"}, {"B"}, {"C"});
    Build(1, 3);
    ASSERT_EQ(models->ChildCount(), 1);
    EXPECT_EQ(tiles[0]->Id(), "A");
    EXPECT_EQ(tiles[1]->Id(), "") << "tiles past the models get no id";
    EXPECT_TRUE(
        log.Contains("ShopScene: skin 'B' has no Animator in its template; it gets no preview model"));
    EXPECT_TRUE(log.Contains("ShopScene: skin 'C' has no template; it gets no preview model"));
}

TEST_F(ShopTest, TheUnlockButtonNeedsFiveHundredCoins) {
    Catalogue({"A", "B"});
    Build(1, 2, 499);
    EXPECT_FALSE(unlock->interactable);
    // Calls the unlock directly, past the disabled button, to show that it checks the price
    // itself.
    shop->UnlockRandom();
    EXPECT_EQ(profile().Coins(), 499) << "short of the price nothing happens";
    // The button follows the coin change without the screen being opened again.
    profile().SetCoins(500);
    EXPECT_TRUE(unlock->interactable);
    shop->UnlockRandom();
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_FALSE(unlock->interactable);
}

// Draws are random and may repeat, so the test takes the result from Current() and checks that the
// coins, the model, the tile and the page all agree with it.
TEST_F(ShopTest, ARandomUnlockEquipsTheDrawnSkinShowsItAndScrollsToItsPage) {
    Catalogue({"A", "B", "C", "D"});
    // Exactly the price of the twelve draws below.
    Build(2, 4, 500 * 12);
    for (int draw = 0; draw < 12; ++draw) {
        const int before = profile().Coins();
        shop->UnlockRandom();
        EXPECT_EQ(profile().Coins(), before - 500) << "every draw has a tile and costs the price";
        const std::string id = OutfitItem::Instance()->Current();
        EXPECT_TRUE(OutfitItem::Instance()->Owned(id));
        EXPECT_FALSE(OutfitItem::Instance()->IsNew(id));
        EXPECT_EQ(VisibleModels(), std::vector<std::string>{id});
        ShopItemView* tile = TileOf(id);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->selectedObject->ActiveSelf());
        // Two tiles per page: the first two are on the page at 0, the other two on the page at 1.
        const float page = (tile == tiles[0] || tile == tiles[1]) ? 0.0f : 1.0f;
        EXPECT_NEAR(Position(), page, 1e-4f) << id;
    }
}

// With a single skin in the catalogue the draw has to hit the one already owned and equipped, so
// the outcome is fixed despite the random choice.
TEST_F(ShopTest, DrawingTheEquippedSkinStillCostsThePriceSavesAndPosts) {
    Catalogue({"A"});
    Build(1, 1, 1000);
    EventCounter* changes = Count(GameEvent::OnInteractiveSkin);
    // Checked first, so that the key found afterwards must come from the draw.
    ASSERT_FALSE(Prefs::HasKey("OutfitItem_SAVE_DATA"));
    shop->UnlockRandom();
    EXPECT_EQ(profile().Coins(), 500);
    EXPECT_EQ(changes->count, 1);
    EXPECT_TRUE(Prefs::HasKey("OutfitItem_SAVE_DATA"));
    // Drawing an owned skin must not list it twice.
    EXPECT_EQ(OutfitItem::Instance()->data->owned, std::vector<std::string>{"A"});
    EXPECT_EQ(OutfitItem::Instance()->Current(), "A");
}

TEST_F(ShopTest, ADrawWithoutATileCostsNothing) {
    Catalogue({"A", "B"}, {}, {"A", "B"});  // no templates: no models, so no tile gets an id
    Build(1, 2, 500);
    // Several draws, because each picks at random and both A and B should get their chance. The
    // tile is looked up before the coins are taken, so a miss leaves all 500.
    for (int i = 0; i < 10; ++i) shop->UnlockRandom();
    EXPECT_EQ(profile().Coins(), 500);
    EXPECT_EQ(OutfitItem::Instance()->data->owned, std::vector<std::string>{"A"});
}

TEST_F(ShopTest, ALockedTileIgnoresClicksAndAnOwnedOneIsEquipped) {
    Catalogue({"A", "B", "C"});
    // Unlocked before the screen is built and not equipped, so its tile starts with the new badge.
    OutfitItem::Instance()->Unlock("C", false);
    Build(1, 3);
    EXPECT_TRUE(tiles[2]->newObject->ActiveSelf());
    tiles[1]->OnClick();
    EXPECT_EQ(OutfitItem::Instance()->Current(), "A");
    EXPECT_EQ(VisibleModels(), std::vector<std::string>{"A"});
    tiles[2]->OnClick();
    EXPECT_EQ(OutfitItem::Instance()->Current(), "C");
    EXPECT_EQ(VisibleModels(), std::vector<std::string>{"C"});
    EXPECT_TRUE(tiles[2]->selectedObject->ActiveSelf());
    EXPECT_FALSE(tiles[0]->selectedObject->ActiveSelf());
    EXPECT_FALSE(tiles[2]->newObject->ActiveSelf()) << "looked at now";
}

TEST_F(ShopTest, TheScreenOpensOnThePageOfTheEquippedSkinAlsoAMiddleOne) {
    Catalogue({"A", "B", "C", "D", "E", "F"});
    // Here true also equips the skin. D is the fourth tile, at two per page on the second of three
    // pages, which rests at 1 / 2 = 0.5.
    OutfitItem::Instance()->Unlock("D", true);
    Build(3, 6);
    EXPECT_NEAR(Position(), 0.5f, 1e-4f) << "tiles C and D are on the middle page";
}

// A starting position and the page position it has to settle on.
struct SnapCase {
    float start;
    float towards;
};

class ShopSnap : public ShopTest, public ::testing::WithParamInterface<SnapCase> {};

// Pages lie 0.5 apart. 0.25 is half a step and goes down to page 0, 0.75 is one and a half steps
// and goes up to page 2: a tie rounds to the even page. The other two rows simply go to the
// nearest.
TEST_P(ShopSnap, AHalfWayPositionIsPulledToTheEvenPage) {
    Catalogue({"A", "B", "C"});
    Build(3, 3);
    SetPosition(GetParam().start);
    Frame();
    const float moved = Position() - GetParam().start;
    const float wanted = GetParam().towards - GetParam().start;
    // The product is positive just when both differences have the same sign, so one check serves
    // pulls in either direction.
    EXPECT_GT(moved * wanted, 0) << "moved towards " << GetParam().towards << ", now " << Position();
    // 50 per second over one frame pulls five sixths of the way.
    EXPECT_NEAR(Position(), GetParam().start + wanted * (50.0f / 60.0f), 1e-3f);
    RunFor(1);
    EXPECT_NEAR(Position(), GetParam().towards, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, ShopSnap,
                         ::testing::Values(SnapCase{0.25f, 0.0f}, SnapCase{0.75f, 1.0f}, SnapCase{0.3f, 0.5f},
                                           SnapCase{0.9f, 1.0f}));

// A positive speed moves the content right, which lowers the position. From 0.3 the nearest page
// is the middle one, above, so snapping and flinging pull in opposite directions and can be told
// apart.
TEST_F(ShopTest, AFastFlingIsNotSnappedUntilItHasSlowedDown) {
    Catalogue({"A", "B", "C"});
    Build(3, 3);
    SetPosition(0.3f);
    scroll->SetVelocity(Vec2(400, 0));
    Frame();
    EXPECT_LT(Position(), 0.3f) << "the fling carries on instead of snapping towards the middle page";
    int fastFrames = 1;
    // The frame limit ends the loop should the speed fail to drop.
    while (std::abs(scroll->Velocity().x) > shop->snapVelocity && fastFrames < 600) {
        const float before = Position();
        Frame();
        EXPECT_LE(Position(), before) << "no pull while the speed is above snapVelocity";
        ++fastFrames;
    }
    // Makes sure the loop above really watched a fling of more than half a second.
    EXPECT_GT(fastFrames, 30);
    RunFor(1);
    EXPECT_NEAR(Position(), 0.0f, 1e-3f) << "snapped to the nearest page once slow";
}

TEST_F(ShopTest, ReleasingAtLowSpeedStopsTheScrollAndAFastReleaseKeepsTheFling) {
    Catalogue({"A", "B", "C"});
    Build(3, 3);
    struct Case {
        float speed;
        bool release;
        bool stopped;
    };
    // Slow and released stops, slow but held keeps its speed, fast and released keeps its fling.
    // So stopping takes both a release and a low speed.
    for (const Case c : {Case{30, true, true}, Case{30, false, false}, Case{400, true, false}}) {
        // Exactly on the middle page, so snapping has nothing to pull.
        SetPosition(0.5f);
        Pointer(true);
        Frame();
        scroll->SetVelocity(Vec2(c.speed, 0));
        // Pushed before the frame, so the scroll's speed and the release are seen together in the
        // same one.
        if (c.release) Pointer(false);
        Frame();
        EXPECT_EQ(scroll->Velocity().x == 0, c.stopped) << c.speed << (c.release ? " released" : " held");
        // Lifts the pointer and stops the scroll, so the next case begins with a fresh press and
        // no leftover speed.
        if (!c.release) Pointer(false);
        scroll->StopMovement();
        Frame();
    }
}

TEST_F(ShopTest, TheFrameOfAPressIsNotSnappedButAHeldPointerIs) {
    Catalogue({"A", "B", "C"});
    Build(3, 3);
    SetPosition(0.3f);
    Pointer(true);
    Frame();
    EXPECT_NEAR(Position(), 0.3f, 1e-5f);
    // The pointer is still down but no longer newly pressed, so the pull starts: one frame takes
    // 0.3 to about 0.467.
    Frame();
    EXPECT_GT(Position(), 0.4f);
}

// A scroll position, the index of the dot that is lit there, and whether each arrow shows.
struct DotCase {
    float position;
    int page;
    bool prev;
    bool next;
};

class ShopDots : public ShopTest, public ::testing::WithParamInterface<DotCase> {};

// Dots and arrows change at different places. The dot follows the nearest page, so at 0.3 the
// second is lit. The arrows change near the thirds: the previous one appears between 0.3 and 0.34,
// the next one goes between 0.66 and 0.7.
TEST_P(ShopDots, TheDotsShowTheNearestOfThreePagesAndTheArrowsHideAtTheEnds) {
    const DotCase& c = GetParam();
    Catalogue({"A", "B", "C"});
    Build(3, 3);
    shop->snapForce = 0;  // the position stays where it is put
    SetPosition(c.position);
    Frame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dots[i]->ActiveSelf(), i == c.page) << "dot " << i;
    EXPECT_EQ(prev->ActiveSelf(), c.prev);
    EXPECT_EQ(next->ActiveSelf(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, ShopDots,
                         ::testing::Values(DotCase{0.0f, 0, false, true}, DotCase{0.2f, 0, false, true},
                                           DotCase{0.3f, 1, false, true}, DotCase{0.34f, 1, true, true},
                                           DotCase{0.5f, 1, true, true}, DotCase{0.66f, 1, true, true},
                                           DotCase{0.7f, 1, true, false}, DotCase{0.8f, 2, true, false},
                                           DotCase{1.0f, 2, true, false}));

// The content is just as wide as the view, so there is no way to scroll and both ends coincide:
// both arrows hide.
TEST_F(ShopTest, AOnePageShopStaysPutWithItsDotAndNoArrows) {
    Catalogue({"A"});
    Build(1, 1);
    Frame();
    EXPECT_NEAR(Position(), 0.0f, 1e-5f);
    EXPECT_TRUE(dots[0]->ActiveSelf());
    EXPECT_FALSE(prev->ActiveSelf());
    EXPECT_FALSE(next->ActiveSelf());
}

// Adds the button that opens the shop. It can be tested alone or next to a built shop, where both
// listen to the same skin event.
class ShopButtonTest : public ShopTest {
protected:
    ShopButton* MakeButton() {
        Node* node = MakeNode("ShopButton");
        // Wired while inactive, so the button first runs its enable step with noticeAnimation set.
        // It is returned enabled and listening.
        node->SetActive(false);
        Node* notice = MakeNode("Notice", node);
        auto* button = node->AddComponent<ShopButton>();
        button->noticeAnimation.Reset(notice->AddComponent<Animator>());
        node->SetActive(true);
        return button;
    }
    static bool Notice(ShopButton* b) { return b->noticeAnimation->GetNode()->ActiveSelf(); }
};

// The notice follows each change while the button stays enabled: an unlock without equipping turns
// it on, and equipping that skin counts as having seen it.
TEST_F(ShopButtonTest, TheNoticeShowsWhileAnUnlockedSkinIsUnseen) {
    Catalogue({"A", "B"});
    ShopButton* button = MakeButton();
    EXPECT_FALSE(Notice(button));
    OutfitItem::Instance()->Unlock("B", false);
    EXPECT_TRUE(Notice(button));
    OutfitItem::Instance()->SetCurrent("B");
    EXPECT_FALSE(Notice(button));
}

// A disabled tile clears the event's whole listener list, not just its own entry. Anything that
// has to hear about skins afterwards must subscribe again, as the button does when it is enabled.
TEST_F(ShopButtonTest, ATileGoingAwayDropsEveryListenerOfTheSkinEventTheButtonsToo) {
    Catalogue({"A", "B"});
    ShopButton* button = MakeButton();
    Build(1, 2);
    // Registered before the tile goes away, so it is among the listeners dropped. Its count of 0
    // shows that the unlock reached none of them.
    EventCounter* other = Count(GameEvent::OnInteractiveSkin);
    tiles[1]->GetNode()->SetActive(false);
    OutfitItem::Instance()->Unlock("B", false);
    EXPECT_FALSE(Notice(button)) << "its listener went with the tile's";
    EXPECT_FALSE(tiles[0]->newObject->ActiveSelf()) << "so did the other tile's";
    EXPECT_EQ(other->count, 0);
    button->GetNode()->SetActive(false);
    button->GetNode()->SetActive(true);
    EXPECT_TRUE(Notice(button)) << "updated when enabled again";
}

TEST_F(ShopButtonTest, OpeningShowsTheShieldAndQueuesTheShopClosingReloadsTheLevelFirst) {
    Catalogue({"A"});
    ShopButton* button = MakeButton();
    SceneMaster* sm = SceneMaster::Instance();
    button->OpenShop();
    EXPECT_FLOAT_EQ(sm->showLoadingTime, 1.5f);
    // Fatal, because the panel's objects are read next.
    ASSERT_TRUE(sm->loadingPanel);
    EXPECT_TRUE(sm->loadingPanel->shieldObject->ActiveSelf());
    EXPECT_FALSE(sm->loadingPanel->loadingObject->ActiveSelf());
    ASSERT_EQ(sm->sceneActions.size(), 1u);
    EXPECT_EQ(sm->sceneActions[0], (SceneAction{SceneActionType::Open, SceneID::Shop}));
    // Removes the queued opening, so the two entries checked below come from Close alone.
    sm->sceneActions.clear();

    Build(1, 1);
    shop->Close();
    ASSERT_EQ(sm->sceneActions.size(), 2u);
    // The level is reloaded while the shop still covers it; closing the shop comes second.
    EXPECT_EQ(sm->sceneActions[0], (SceneAction{SceneActionType::Reload, SceneID::Gameplay}));
    EXPECT_EQ(sm->sceneActions[1], (SceneAction{SceneActionType::Close, SceneID::Shop}));
}

TEST_F(ShopTest, GetCoinGivesTheRewardAmount) {
    Catalogue({"A"});
    Build(1, 1, 20);
    // A value set here keeps the test apart from the default amount: 20 + 250 = 270.
    shop->rewardCoinAmount = 250;
    shop->GetCoin();
    EXPECT_EQ(profile().Coins(), 270);
}

}  // namespace
}  // namespace orrin::test
