// The chest room built in code with the layout the room scene has: six
// chests under a wrapper, each with its six children, and the room's widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Animation/Animator.h"
#include "Core/Random.h"
#include "Manager/GameConst.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "SideFeatureTest.h"
#include "UI/Button.h"
#include "UI/ChestRoom/ChestItemView.h"
#include "UI/ChestRoom/ChestRoom.h"
#include "UI/Image.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// Plays visits to a hand-built chest room and compares keys, coins, outfits and widgets after each
// opening. Enter switches the logic node on, which counts as entering, and ReEnter toggles it for
// another visit over the same chests. Entering draws the best prize and bestPrizeIndex, the number
// of the opening that pays it, counted from 0. A test that needs a certain outcome therefore
// overwrites the index after entering, and a test with its own skins calls UseSkins before it.
class ChestRoomTest : public SideFeatureTest {
protected:
    // The first skin is owned from the start and the second is not, so the best prize can be
    // either a known outfit or a new one.
    ChestRoomTest() { UseSkins({"Classic", "Night"}); }

    // Builds the room, wires its component while that waits on an inactive
    // node, then switches it on (creation and entry) over the live chests.
    ChestRoom* Enter(int chestCount = 6) {
        root = MakeNode("ChestRoom");
        Node* wraper = MakeNode("Chests", root);
        for (int i = 0; i < chestCount; ++i) {
            Node* c = MakeNode("Chest" + std::to_string(i), wraper);
            // The order matters, because tests also reach these parts by position: child 4 is Glow
            // and child 5 is AdOpen.
            for (const char* part : {"Special", "Closed", "Gems", "Item", "Glow", "AdOpen"})
                MakeNode(part, c);
            MakeNode("Amount", c->Find("Gems"))->AddComponent<Text>();
            MakeNode("Model", c->Find("Item"));
            c->AddComponent<ChestItemView>();
        }
        logic = MakeNode("Logic", root);
        logic->SetActive(false);
        room = logic->AddComponent<ChestRoom>();
        room->chestWraper = wraper;
        room->previewWraper = MakeNode("PreviewWraper", root);
        room->gemsModel = MakeNode("GemsModel", root);
        room->key = MakeNode("KeyIcon", root)->AddComponent<Image>();
        room->getMoreKeyButton = MakeNode("GetMoreKey", root)->AddComponent<Button>();
        room->closeButton = MakeNode("Close", root)->AddComponent<Button>();
        room->gemText = MakeNode("Coins", root)->AddComponent<Text>();
        room->guideText = MakeNode("Guide", root);
        room->surprise = MakeNode("Surprise", root);
        room->surprise->SetActive(false);
        logic->SetActive(true);
        return room;
    }
    // Leaves and enters the same room again.
    void ReEnter() {
        // Only the logic node is toggled. The chests and their widgets stay as the last visit left
        // them, so entering has to reset them.
        logic->SetActive(false);
        logic->SetActive(true);
    }

    // The room fills this list itself, so it can be used only after Enter.
    ChestItemView* chest(int i) { return room->chests[static_cast<size_t>(i)].Get(); }
    bool Shown(const Ref<Button>& b) const { return b->GetNode()->ActiveSelf(); }

    Node* root = nullptr;
    Node* logic = nullptr;
    ChestRoom* room = nullptr;
};

TEST_F(ChestRoomTest, EnteringWithFiveKeysLeavesExactlyOneAndGreetsThePlayer) {
    profile().SetKeyAmount(5);
    profile().SetCoins(1234);
    // A static flag shared by the whole game, set here so that the test can see entering clear it.
    Key::Holding = true;
    Enter();
    EXPECT_EQ(profile().KeyAmount(), 1);
    EXPECT_FALSE(Key::Holding);
    EXPECT_EQ(room->chests.size(), 6u);
    EXPECT_EQ(room->openCount, 0);
    // The index is 1 or 2, so the first opening of a visit never pays the best prize by itself.
    EXPECT_TRUE(room->bestPrizeIndex == 1 || room->bestPrizeIndex == 2) << room->bestPrizeIndex;
    EXPECT_EQ(room->gemText->text, "1234");
    // Nothing opened yet and a key in hand: only the hint.
    EXPECT_FALSE(Shown(room->getMoreKeyButton));
    EXPECT_FALSE(Shown(room->closeButton));
    EXPECT_TRUE(room->guideText->ActiveSelf());

    // The event is looked for in the analytics file on disk, so it must have been written out by
    // the time entering returns.
    std::ifstream events(std::filesystem::path(dataDir) / "analytics.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_NE(text.str().find("\"name\":\"enter_chest_room\""), std::string::npos) << text.str();
}

TEST_F(ChestRoomTest, ButtonsAfterTheFirstOpeningAndAtThreeOpenings) {
    Enter();
    room->OpenChest(chest(0));
    EXPECT_EQ(profile().KeyAmount(), 0);
    EXPECT_EQ(room->openCount, 1);
    // The key is spent and only one chest is open, so more keys are offered. The offer needs both
    // an empty hand and fewer than three openings.
    EXPECT_TRUE(Shown(room->getMoreKeyButton));
    EXPECT_TRUE(Shown(room->closeButton));
    EXPECT_FALSE(room->guideText->ActiveSelf());
    // Without a key the icon becomes a faint black shape, and full white returns with the next
    // key.
    EXPECT_EQ(room->key->color, Color(0, 0, 0, 0.2f));

    room->GetMoreKey();
    EXPECT_EQ(profile().KeyAmount(), 1);
    EXPECT_EQ(room->key->color, Color(1, 1, 1, 1));
    EXPECT_FALSE(Shown(room->getMoreKeyButton));
    EXPECT_TRUE(Shown(room->closeButton));

    room->OpenChest(chest(1));
    room->GetMoreKey();
    room->OpenChest(chest(2));
    ASSERT_EQ(room->openCount, 3);
    ASSERT_EQ(profile().KeyAmount(), 0);
    // Out of keys, but three chests is all a visit gets.
    EXPECT_FALSE(Shown(room->getMoreKeyButton));
    EXPECT_TRUE(Shown(room->closeButton));
    EXPECT_FALSE(room->guideText->ActiveSelf());
}

TEST_F(ChestRoomTest, OpeningWithoutAKeyToastsAndChangesNothing) {
    UseStore();
    Enter();
    // Spends the one key that entering left, so the next attempt is made with none.
    room->OpenChest(chest(0));
    const int coins = profile().Coins();
    const std::string label = chest(1)->gem()->text;
    room->OpenChest(chest(1));
    EXPECT_EQ(ToastShown(), "Need more key");
    EXPECT_EQ(profile().Coins(), coins);
    EXPECT_EQ(profile().KeyAmount(), 0);
    EXPECT_EQ(room->openCount, 1);
    EXPECT_TRUE(chest(1)->chest()->ActiveSelf());
    EXPECT_EQ(chest(1)->gem()->text, label);
}

// Over many visits: the opening at the drawn index pays the best prize (an
// outfit here, shown on a marked chest), every other one 50 to 250 coins in
// steps of 50, shown on its chest.
TEST_F(ChestRoomTest, TheBestPrizeComesOutAtTheDrawnIndexAndTheRestPaySmallCoins) {
    Enter();
    std::set<int> indices, small;
    bool nightWon = false;
    for (int visit = 0; visit < 40; ++visit) {
        if (visit > 0) ReEnter();
        for (int k = 0; k < 3; ++k) {
            // Entering provides the key for the first opening, so only the second and third need
            // another. This keeps each visit at exactly three openings.
            if (k > 0) room->GetMoreKey();
            const int coins = profile().Coins();
            ChestItemView* c = chest(k);
            room->OpenChest(c);
            // The index counts openings, not chests. The two agree here only because chest k is
            // opened as number k.
            const bool best = k == room->bestPrizeIndex;
            EXPECT_EQ(c->special()->ActiveSelf(), best) << "visit " << visit << " opening " << k;
            EXPECT_FALSE(c->chest()->ActiveSelf());
            EXPECT_EQ(c->itemGroup()->ActiveSelf(), best);
            EXPECT_EQ(c->gemGroup()->ActiveSelf(), !best);
            if (best) {
                EXPECT_EQ(c->data.itemId, room->rewardSkin);
                // The prize carries a gem figure of 10 even when it is an outfit, but that figure
                // is not paid out, as the next check shows.
                EXPECT_EQ(c->data.gem, 10);
                EXPECT_EQ(profile().Coins(), coins) << "an outfit prize pays no coins";
                EXPECT_TRUE(OutfitItem::Instance()->Owned(room->rewardSkin));
                // Classic is owned already, so only Night can show an unlock. It stays new over
                // later visits because nothing here looks at it.
                if (room->rewardSkin == "Night") {
                    EXPECT_TRUE(OutfitItem::Instance()->IsNew("Night"))
                        << "unlocked, waiting to be looked at";
                    nightWon = true;
                }
                EXPECT_NE(OutfitItem::Instance()->Current(), "Night") << "a won outfit is not put on";
            } else {
                const int paid = profile().Coins() - coins;
                EXPECT_EQ(paid % 50, 0);
                EXPECT_GE(paid, 50);
                EXPECT_LE(paid, 250);
                EXPECT_EQ(c->gem()->text, std::to_string(paid));
                small.insert(paid);
            }
        }
        indices.insert(room->bestPrizeIndex);
    }
    EXPECT_EQ(indices, (std::set<int>{1, 2}));
    EXPECT_TRUE(nightWon);
    // Two small prizes in each of 40 visits make 80 draws, ample for all five amounts to come up.
    EXPECT_EQ(small, (std::set<int>{50, 100, 150, 200, 250}));
}

TEST_F(ChestRoomTest, TheOutfitPrizeIsPreviewedOnTheUiLayerAndPopsASurprise) {
    Enter();
    Node* preview = room->itemPreview.Get();
    ASSERT_NE(preview, nullptr);
    // The animator's node of the skin's template, not the template's root.
    EXPECT_EQ(preview->GetName(), "Body(Clone)");
    EXPECT_NE(preview->GetComponent<Animator>(), nullptr);
    EXPECT_EQ(preview->GetParent(), room->previewWraper.Get());
    EXPECT_EQ(preview->LocalPosition(), Vec3(0.0f));
    // The layer has to reach the wrapper, the model and the model's child, so setting it on the
    // top node alone is not enough.
    for (Node* n : {room->previewWraper.Get(), preview, preview->GetChild(0)})
        EXPECT_EQ(n->GetLayer(), GameConst::Data().UILayer);
    EXPECT_FALSE(room->gemsModel->ActiveSelf());
    EXPECT_EQ(room->bestPrize.itemPreview.Get(), preview);

    room->bestPrizeIndex = 0;  // the next opening is the best one
    // The fourth chest pays the best prize although the index is 0, because it is the first one
    // opened.
    room->OpenChest(chest(3));
    Node* pop = room->surprise.Get();
    EXPECT_TRUE(pop->ActiveSelf());
    EXPECT_FLOAT_EQ(pop->LocalScale().x, 0.0f);
    // The surprise grows from nothing to full size within 0.35 seconds, then shrinks back to
    // nothing during the next 3.
    RunFor(0.35f);
    EXPECT_FLOAT_EQ(pop->LocalScale().x, 1.0f);
    RunFor(3.0f);
    EXPECT_NEAR(pop->LocalScale().x, 0.0f, 1e-4f);

    // A second visit shows one model, not two.
    ReEnter();
    // The frame lets the first visit's model go before the children are counted.
    Frame();
    EXPECT_EQ(room->previewWraper->ChildCount(), 1);
}

TEST_F(ChestRoomTest, AnOutfitWithoutAnimatorMakesTheBestPrize500To1000CoinsInHundreds) {
    // With no animator to preview, the outfit cannot be the prize and the room falls back to
    // coins.
    UseSkins({"Plain"}, {"Plain"});
    Enter();
    std::set<int> seen;
    // Six amounts are possible, and 80 visits are enough to meet each of them.
    for (int visit = 0; visit < 80; ++visit) {
        if (visit > 0) ReEnter();
        ASSERT_FALSE(room->itemPreview);
        EXPECT_TRUE(room->bestPrize.itemId.empty());
        EXPECT_TRUE(room->gemsModel->ActiveSelf());
        seen.insert(room->bestPrize.gem);
    }
    EXPECT_EQ(seen, (std::set<int>{500, 600, 700, 800, 900, 1000}));

    // And it is paid in full at its opening.
    room->bestPrizeIndex = 0;
    const int coins = profile().Coins();
    room->OpenChest(chest(0));
    EXPECT_EQ(profile().Coins(), coins + room->bestPrize.gem);
    EXPECT_EQ(chest(0)->gem()->text, std::to_string(room->bestPrize.gem));
    EXPECT_FALSE(room->surprise->ActiveSelf()) << "only an outfit prize is a surprise";
}

TEST_F(ChestRoomTest, AnEmptyCatalogueAlsoGivesCoins) {
    UseSkins({});
    Enter();
    EXPECT_TRUE(room->rewardSkin.empty());
    EXPECT_FALSE(room->itemPreview);
    EXPECT_GE(room->bestPrize.gem, 500);
    EXPECT_LE(room->bestPrize.gem, 1000);
}

TEST_F(ChestRoomTest, AnOwnedOutfitPrizeUnlocksNothingAndPaysNothing) {
    UseSkins({"Classic"});  // the first item is owned from the start
    Enter();
    ASSERT_EQ(room->rewardSkin, "Classic");
    // A copy of the record, since the opening works on the live one and a pointer would show the
    // changed state on both sides.
    const GameItemSave before = *OutfitItem::Instance()->data;
    const int coins = profile().Coins();
    room->bestPrizeIndex = 0;
    room->OpenChest(chest(0));
    // There is no coin payment in place of an outfit the player already has.
    EXPECT_EQ(profile().Coins(), coins);
    EXPECT_EQ(OutfitItem::Instance()->data->owned, before.owned);
    EXPECT_TRUE(OutfitItem::Instance()->data->newUnlocks.empty());
}

TEST_F(ChestRoomTest, TheSameChestOpenedAgainDrawsAndPaysANewPrize) {
    Enter();
    // Only two chests are opened, as numbers 0 and 1, so 5 is never reached and both pay small
    // coins.
    room->bestPrizeIndex = 5;  // keep the best prize out of the way
    const int start = profile().Coins();
    room->OpenChest(chest(0));
    const int first = profile().Coins() - start;
    room->GetMoreKey();
    room->OpenChest(chest(0));
    // Taking off the start and the first payout leaves the second alone. If the first paid 100 and
    // the second 50, the chest must read 50, not 150.
    const int second = profile().Coins() - start - first;
    EXPECT_GE(first, 50);
    EXPECT_GE(second, 50);
    EXPECT_EQ(chest(0)->gem()->text, std::to_string(second));
    EXPECT_EQ(room->gemText->text, std::to_string(profile().Coins()))
        << "the coin label follows every payout";
}

TEST_F(ChestRoomTest, OpeningByAdKeepsTheKeysAndTakesAwayTheAdOffers) {
    Enter();
    room->OpenChestByRV(chest(2));
    // The key left by entering is still there, while the opening counts towards the visit like any
    // other.
    EXPECT_EQ(profile().KeyAmount(), 1);
    EXPECT_EQ(room->openCount, 1);
    EXPECT_FALSE(chest(2)->chest()->ActiveSelf());
    EXPECT_TRUE(Shown(room->closeButton));
    for (int i = 0; i < 6; ++i) {
        // Glow stays on for the five unopened chests and goes off on the opened one. The ad offer
        // is gone from all six.
        EXPECT_EQ(chest(i)->GetNode()->GetChild(4)->ActiveSelf(), i != 2) << i;
        EXPECT_FALSE(chest(i)->GetNode()->GetChild(5)->ActiveSelf()) << i;
    }
    // The guide is left as it was: this path does not refresh the buttons.
    EXPECT_TRUE(room->guideText->ActiveSelf());

    room->OpenChestByRVAt(9);  // no such chest
    EXPECT_EQ(room->openCount, 1);
}

TEST_F(ChestRoomTest, ClosingQueuesTheWayBackToAFreshLevel) {
    Enter();
    SceneMaster* sm = SceneMaster::Instance();
    // Empties the queue first, so that only what Close adds is compared.
    sm->sceneActions.clear();
    room->Close();
    // The order is part of the check: the reward scene closes, the level reloads, and the chest
    // room closes last.
    const std::vector<SceneAction> expected{{SceneActionType::Close, SceneID::RewardSkin},
                                            {SceneActionType::Reload, SceneID::Gameplay},
                                            {SceneActionType::Close, SceneID::ChestRoom}};
    EXPECT_EQ(std::vector<SceneAction>(sm->sceneActions.begin(), sm->sceneActions.end()), expected);
    EXPECT_FLOAT_EQ(sm->showLoadingTime, 3.0f);
}

}  // namespace
}  // namespace orrin::test
