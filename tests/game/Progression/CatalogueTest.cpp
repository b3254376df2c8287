// The item catalogue of both kinds: first run, the stored record, unlocking
// and equipping, the item in progress, random picks, fullness, a missing
// asset and a broken record; the arenas' newest-first pick.
#include <set>

#include "ProgressionTest.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/ArenaStage.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Shop/OutfitWearer.h"

namespace orrin::test {
namespace {

class CatalogueTest : public ProgressionTest {
protected:
    // The instance is asked for on each call and not kept, so the accessor still works after a
    // test has replaced the engine and the old singleton is gone.
    OutfitItem& skins() { return *OutfitItem::Instance(); }
    ArenaItem& arenas() { return *ArenaItem::Instance(); }
    // The fallback text tells a key that was not stored from one stored as an empty string.
    static std::string Stored(const char* key) { return Prefs::GetString(key, "(none)"); }
};

TEST_F(CatalogueTest, AFirstRunOwnsTheFirstListedSkinAndStoresNothing) {
    EXPECT_EQ(skins().Current(), "Classic");
    EXPECT_TRUE(skins().Owned("Classic"));
    EXPECT_FALSE(skins().Owned("Night"));
    EXPECT_FALSE(skins().HasNew());
    EXPECT_FALSE(skins().IsFull());
    // The first skin is granted in memory only, which is why the store has no key yet.
    EXPECT_EQ(skins().data->owned, std::vector<std::string>{"Classic"});
    EXPECT_FALSE(Prefs::HasKey("OutfitItem_SAVE_DATA"));
    EXPECT_EQ(skins().GetNode()->GetName(), "OutfitItem (Singleton)");
    EXPECT_EQ(arenas().GetNode()->GetName(), "ArenaItem (Singleton)");
    EXPECT_TRUE(skins().GetNode()->GetScene()->IsPersistent());
}

TEST_F(CatalogueTest, UnlockingWithoutEquippingMarksNewPostsAndStoresTheWholeRecord) {
    // The counter is attached before the unlock, so it sees every post from here on: one for the
    // unlock, a second for the equip.
    EventCounter* changes = Count(GameEvent::OnInteractiveSkin);
    skins().Unlock("Night", false);
    EXPECT_EQ(changes->count, 1);
    EXPECT_TRUE(skins().Owned("Night"));
    EXPECT_TRUE(skins().IsNew("Night"));
    EXPECT_TRUE(skins().HasNew());
    EXPECT_EQ(skins().Current(), "Classic");
    // The stored current stays empty although Current() answers Classic: the default is worked out
    // when asked for and not written down. The comparison is on the whole text, so the order of
    // the fields and the form of the numbers count too.
    EXPECT_EQ(
        Stored("OutfitItem_SAVE_DATA"),
        R"({"current":"","owned":["Classic","Night"],"newUnlocks":["Night"],"unlockIndex":0,"unlockProgress":0.0})");

    // SetCurrent is what takes the badge away, so newUnlocks is empty in the record that follows.
    skins().SetCurrent("Night");
    EXPECT_EQ(changes->count, 2);
    EXPECT_FALSE(skins().HasNew());
    EXPECT_EQ(
        Stored("OutfitItem_SAVE_DATA"),
        R"({"current":"Night","owned":["Classic","Night"],"newUnlocks":[],"unlockIndex":0,"unlockProgress":0.0})");
    EXPECT_FALSE(Prefs::HasKey("ArenaItem_SAVE_DATA")) << "each kind keeps its own record";
}

TEST_F(CatalogueTest, UnlockingANewSkinWithEquipWearsItWithoutTheBadge) {
    // Unlock with true on a skin not yet owned does both steps at once, and the skin does not
    // enter newUnlocks, since the player already wears it.
    skins().Unlock("Royal", true);
    EXPECT_EQ(skins().Current(), "Royal");
    EXPECT_FALSE(skins().IsNew("Royal"));
    EXPECT_EQ(
        Stored("OutfitItem_SAVE_DATA"),
        R"({"current":"Royal","owned":["Classic","Royal"],"newUnlocks":[],"unlockIndex":0,"unlockProgress":0.0})");
}

TEST_F(CatalogueTest, EquippingAnOwnedSkinThroughUnlockNeitherSavesNorPosts) {
    skins().Unlock("Night", false);
    // Taken after the first unlock, so that an unchanged text shows the second one wrote nothing.
    const std::string before = Stored("OutfitItem_SAVE_DATA");
    EventCounter* changes = Count(GameEvent::OnInteractiveSkin);
    // On a skin already owned, Unlock changes only the current item in memory. Until another
    // operation saves, the store still holds the old choice.
    skins().Unlock("Night", true);
    EXPECT_EQ(skins().Current(), "Night");
    EXPECT_TRUE(skins().IsNew("Night")) << "only Current := removes the badge";
    EXPECT_EQ(changes->count, 0);
    EXPECT_EQ(Stored("OutfitItem_SAVE_DATA"), before);
    skins().SetUnlockProgress(0.5f);  // the next saving operation writes it
    EXPECT_NE(Stored("OutfitItem_SAVE_DATA").find(R"("current":"Night")"), std::string::npos);
    EXPECT_NE(Stored("OutfitItem_SAVE_DATA").find(R"("unlockProgress":0.5)"), std::string::npos);
}

TEST_F(CatalogueTest, TheRecordReadsBackInANewRun) {
    skins().Unlock("Arctic", false);
    skins().CreateNewProgress();
    skins().CreateNewProgress();
    // Plays the end of one run and the start of the next. The engine goes first, then the
    // preferences are closed and the application state is reset. The paths are set again before
    // the new Engine is made, so that it finds the same store and resources.
    engine->RunQuit();
    engine.reset();
    Prefs::Close();
    Application::ResetForTests();
    Application::SetPersistentDataPath(dataDir);
    if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    engine = std::make_unique<Engine>();
    EXPECT_TRUE(skins().Owned("Arctic"));
    EXPECT_TRUE(skins().IsNew("Arctic"));
    // Two calls of CreateNewProgress took the counter from 0 to 2, and both steps have to survive
    // the restart.
    EXPECT_FLOAT_EQ(skins().UnlockIndex(), 2.0f);
}

TEST_F(CatalogueTest, AStoredRecordWithNothingOwnedStaysEmpty) {
    // A record that exists is taken at its word: the first skin is granted only when there is no
    // record at all. Wearing the default does not depend on owning it.
    Prefs::SetString("OutfitItem_SAVE_DATA", R"({"owned":[]})");
    EXPECT_FALSE(skins().Owned("Classic"));
    EXPECT_EQ(skins().Current(), "Classic") << "the default item is still the one worn";
    EXPECT_TRUE(skins().data->owned.empty());
}

TEST_F(CatalogueTest, ARecordThatDoesNotReadIsReplacedByAnEmptyOneAndOverwrittenAtTheNextSave) {
    // The text has no closing brace, so it does not parse and nothing in it can be kept, not even
    // the owned list that looks whole. Classic is therefore not owned, and the next save holds
    // Night alone.
    Prefs::SetString("OutfitItem_SAVE_DATA", R"({"owned":["Classic"],"unlockIndex":"three")");
    EXPECT_FALSE(skins().Owned("Classic"));
    EXPECT_TRUE(log.ContainsSubstring("OutfitItem_SAVE_DATA: the stored record is damaged ("));
    EXPECT_TRUE(log.ContainsSubstring("no good copy of it, starting from the defaults"));
    skins().Unlock("Night", true);
    EXPECT_EQ(
        Stored("OutfitItem_SAVE_DATA"),
        R"({"current":"Night","owned":["Night"],"newUnlocks":[],"unlockIndex":0,"unlockProgress":0.0})");
}

TEST_F(CatalogueTest, WithoutADefinitionAssetEveryOperationReportsItAndAnswersSafely) {
    // Points the resources at a folder without the definition, so each operation has to cope
    // without the list of items.
    ScratchResources empty;
    const char* line = "Please create ItemDefine asset and name to OutfitItem";
    EXPECT_EQ(skins().DefaultItem(), "");
    EXPECT_EQ(skins().Current(), "");
    EXPECT_EQ(skins().RandomItem(""), "");
    EXPECT_EQ(skins().GetItemInProgress(), "");
    EXPECT_FALSE(skins().Owned("Classic"));
    EXPECT_FALSE(skins().HasNew());
    // With no list there is nothing left to unlock, so the catalogue counts as full.
    EXPECT_TRUE(skins().IsFull());
    EXPECT_EQ(skins().GetPrefab("Classic"), nullptr);
    EXPECT_EQ(skins().GetPreview("Classic"), nullptr);
    skins().Unlock("Classic", true);
    skins().SetCurrent("Classic");
    skins().CreateNewProgress();
    // The three changing calls above must leave no record behind, or a later run with the asset in
    // place would start from it.
    EXPECT_FALSE(Prefs::HasKey("OutfitItem_SAVE_DATA"));
    EXPECT_FALSE(skins().Initialized);
    // The number is exact: twelve operations are called above and one more line is expected on top
    // of them, so a call added here changes it.
    EXPECT_EQ(log.Count(line), 13) << "tried again, and reported, by every operation";
}

struct ProgressCase {
    // Becomes the end of the test's name, where googletest accepts only letters, digits and, with
    // care, underscores.
    const char* name;
    std::vector<std::string> owned;
    // Empty when no listed id is left to unlock.
    const char* expected;
};

// Adding the parameter interface to the existing fixture gives the table test the same helpers and
// set-up as the plain tests.
class ItemInProgress : public CatalogueTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ItemInProgress, TheCounterPicksFirstThenTheFirstUnownedId) {
    const ProgressCase& c = GetParam();
    UseDefine("OutfitItem", "TestSkins", {"A", "B", "C"});
    // The counter is wrapped by the length of the list: 7 over three ids leaves 1, which points at
    // B.
    Json record = {{"owned", c.owned}, {"unlockIndex", 7}};
    Prefs::SetString("OutfitItem_SAVE_DATA", record.dump());
    EXPECT_EQ(skins().GetItemInProgress(), c.expected);
}

// B is answered when free. When B is owned, the list is searched from the start, giving A, or C
// when A is owned as well. Z is owned but not listed, so it changes nothing, and with all three
// owned the answer is empty.
INSTANTIATE_TEST_SUITE_P(Table, ItemInProgress,
                         ::testing::Values(ProgressCase{"CounterPickFree", {"A"}, "B"},
                                           ProgressCase{"CounterPickOwnedFirstFree", {"B"}, "A"},
                                           ProgressCase{"OnlyLastFree", {"A", "B"}, "C"},
                                           ProgressCase{"UnlistedOwnedDoesNotCount", {"B", "Z"}, "A"},
                                           ProgressCase{"AllOwned", {"C", "A", "B"}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, ANewProgressMovesTheCounterAndResetsTheProgress) {
    skins().SetUnlockProgress(0.75f);
    // One call does both: the counter goes from 0 to 1 and the progress from 0.75 back to 0, and
    // the record is saved.
    skins().CreateNewProgress();
    EXPECT_FLOAT_EQ(skins().UnlockIndex(), 1.0f);
    EXPECT_FLOAT_EQ(skins().UnlockProgress(), 0.0f);
    EXPECT_EQ(Stored("OutfitItem_SAVE_DATA"),
              R"({"current":"","owned":["Classic"],"newUnlocks":[],"unlockIndex":1,"unlockProgress":0.0})");
}

// The counter at the top of the int32 range: the next step starts it again
// instead of overflowing, and the record keeps everything else. No stored
// record can bring it there (the reader refuses such a counter), only a run
// long enough to step it that far, so it is set in memory.
TEST_F(CatalogueTest, ANewProgressFromTheLargestCounterStartsItAgain) {
    UseDefine("OutfitItem", "TestSkins", {"A", "B", "C"});
    Json record = {{"owned", {"A", "C"}}, {"unlockIndex", 4}, {"unlockProgress", 0.5}};
    Prefs::SetString("OutfitItem_SAVE_DATA", record.dump());
    EXPECT_EQ(skins().GetItemInProgress(), "B");
    // The call above has loaded the record, so data must be set; the ASSERT stops the test before
    // it would be dereferenced.
    ASSERT_TRUE(skins().data);
    skins().data->unlockIndex = INT32_MAX;
    // 2147483647 over three ids leaves 1, so the counter still points at B, as 4 did.
    EXPECT_EQ(skins().GetItemInProgress(), "B");
    skins().CreateNewProgress();
    EXPECT_FLOAT_EQ(skins().UnlockIndex(), 0.0f);
    // The counter is now 0 and points at A, which is owned, so this B comes from the search for
    // the first unowned id.
    EXPECT_EQ(skins().GetItemInProgress(), "B");
    EXPECT_EQ(Stored("OutfitItem_SAVE_DATA"),
              R"({"current":"","owned":["A","C"],"newUnlocks":[],"unlockIndex":0,"unlockProgress":0.0})");
}

// A stored counter no play reaches is damage: it starts from 0 with a line,
// and the rest of the record stays the player's. The limit itself still reads.
TEST_F(CatalogueTest, AStoredCounterPastTheLimitIsRefusedAndTheRestKept) {
    UseDefine("OutfitItem", "TestSkins", {"A", "B", "C"});
    // One value just past the limit of 1000000 and one at the top of the int32 range, which still
    // fits the type but is refused all the same.
    for (const int64_t stored : {int64_t{1000001}, int64_t{INT32_MAX}}) {
        SCOPED_TRACE(stored);
        // The singleton lives through both rounds. Clearing the flag makes the next operation read
        // the record again instead of using the one in memory.
        skins().Initialized = false;
        // Without this, the lines of the first round would satisfy the checks of the second.
        log.Clear();
        Json record = {{"owned", {"A", "C"}}, {"unlockIndex", stored}, {"unlockProgress", 0.5}};
        Prefs::SetString("OutfitItem_SAVE_DATA", record.dump());
        // This first question triggers the load, and with it the repair and the rewriting that the
        // checks below look at.
        EXPECT_FLOAT_EQ(skins().UnlockIndex(), 0.0f);
        EXPECT_TRUE(log.ContainsSubstring("OutfitItem_SAVE_DATA: the stored record is damaged ("));
        EXPECT_TRUE(log.ContainsSubstring("unlockIndex set to defaults"));
        EXPECT_TRUE(skins().Owned("C"));
        EXPECT_FLOAT_EQ(skins().UnlockProgress(), 0.5f);
        EXPECT_EQ(Stored("OutfitItem_SAVE_DATA"),
                  R"({"current":"","owned":["A","C"],"newUnlocks":[],"unlockIndex":0,"unlockProgress":0.5})")
            << "the mended record replaces the damaged one";
    }
    skins().Initialized = false;
    log.Clear();
    Prefs::SetString("OutfitItem_SAVE_DATA", Json{{"owned", {"A"}}, {"unlockIndex", 1000000}}.dump());
    // A float holds whole numbers exactly up to 16777216, so the limit comes back without
    // rounding.
    EXPECT_FLOAT_EQ(skins().UnlockIndex(), 1000000.0f);
    EXPECT_FALSE(log.ContainsSubstring("damaged"));
}

TEST_F(CatalogueTest, RandomPicksCoverTheListOwnedIdsIncludedButNeverTheExcludedOne) {
    UseDefine("OutfitItem", "TestSkins", {"A", "B", "C"});
    std::set<std::string> withoutB, any;
    // With even draws, the chance that 200 picks miss one of three ids is (2/3)^200, about 10^-35,
    // so the sets can be compared exactly.
    for (int i = 0; i < 200; ++i) {
        withoutB.insert(skins().RandomItem("B"));
        any.insert(skins().RandomItem(""));
    }
    EXPECT_EQ(withoutB, (std::set<std::string>{"A", "C"})) << "A is owned and still drawn";
    EXPECT_EQ(any, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(CatalogueTest, ARandomPickFromAOneIdListThatIsExcludedIsEmpty) {
    UseDefine("OutfitItem", "TestSkins", {"A"});
    // Excluding the only id leaves nothing to draw, and the answer is empty instead of the
    // excluded id. Z is not in the list, so excluding it takes nothing away.
    EXPECT_EQ(skins().RandomItem("A"), "");
    EXPECT_EQ(skins().RandomItem("Z"), "A");
}

TEST_F(CatalogueTest, FullnessCountsOwnedIdsThatAreNotListed) {
    UseDefine("OutfitItem", "TestSkins", {"A", "B"});
    EXPECT_FALSE(skins().IsFull());
    // A is owned from the first run, so Z makes two owned ids against two listed ones, and IsFull
    // compares only the counts.
    skins().Unlock("Z", false);
    EXPECT_TRUE(skins().IsFull());
    EXPECT_EQ(skins().GetItemInProgress(), "B") << "full by count, yet B is still unowned";
}

TEST_F(CatalogueTest, AnEmptyIdIsNeverOwned) {
    // Two ids are listed on purpose: A is owned already, so an empty id wrongly added would be the
    // second and make IsFull true.
    UseDefine("OutfitItem", "TestSkins", {"A", "B"});
    skins().Unlock("", false);
    EXPECT_FALSE(skins().IsFull());
    EXPECT_FALSE(skins().HasNew());
    EXPECT_TRUE(log.Contains("OutfitItem: Unlock of an empty item id ignored"));
}

TEST_F(CatalogueTest, AnAssetThatListsNothingIsReportedAndOffersNothing) {
    // The asset exists here but its list is empty, which is reported with a line different from
    // the one for a missing asset.
    UseDefine("OutfitItem", "TestSkins", {});
    EXPECT_EQ(skins().Current(), "");
    EXPECT_EQ(skins().RandomItem(""), "");
    EXPECT_TRUE(skins().IsFull());
    EXPECT_TRUE(log.Contains("OutfitItem: the ItemDefine asset lists no items"));
}

TEST_F(CatalogueTest, TemplatesAndPreviewsComeFromTheKindsFolder) {
    auto skin = skins().GetPrefab("Night");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->Path(), "Skins/Night");
    auto picture = skins().GetPreview("Night");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Path(), "Skins/Preview/Night");
    // An id without a template gives null, so callers have to test the result before using it.
    EXPECT_EQ(skins().GetPrefab("NoSuchSkin"), nullptr);
    auto arena = arenas().GetLevelPrefab("Harbour");
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->Path(), "Arenas/Harbour");
    EXPECT_EQ(arenas().GetPreview("Harbour")->Path(), "Arenas/Preview/Harbour");
}

// ---- arenas ----

TEST_F(CatalogueTest, AFreshStoreHasNoLastOrNewestArenaAndOwnsTheFirst) {
    EXPECT_EQ(arenas().LastArena(), "");
    EXPECT_EQ(arenas().NewestItem(), "");
    // Only the first listed arena is owned at the start, so this random pick has one possible
    // answer.
    EXPECT_EQ(arenas().RandomOwnedItem(""), "CityBlock");
    ASSERT_TRUE(arenas().data);
    EXPECT_EQ(arenas().data->owned, std::vector<std::string>{"CityBlock"});
}

TEST_F(CatalogueTest, TheNewestArenaIsPlayedFirstWhateverIsExcludedAndPlayClearsIt) {
    // The newest arena is kept under a key of its own, outside the ArenaItem record, and so is the
    // last one played.
    arenas().SetNewestItem("Harbour");
    EXPECT_EQ(Stored("NewestArenaKey"), "Harbour");
    EXPECT_EQ(arenas().RandomOwnedItem("Harbour"), "Harbour") << "even excluded and not owned";
    arenas().Play("Harbour");
    EXPECT_EQ(Stored("LastArenaKey"), "Harbour");
    EXPECT_EQ(arenas().NewestItem(), "");
    // With the newest cleared by Play, the pick is back to owned arenas, and CityBlock is the only
    // one. Harbour was played without ever being unlocked.
    EXPECT_EQ(arenas().RandomOwnedItem("Harbour"), "CityBlock");
    arenas().OnNewItem("Suburb");
    EXPECT_EQ(arenas().NewestItem(), "Suburb");
}

TEST_F(CatalogueTest, TheArenaPickAvoidsTheExcludedOwnedArenaAndFallsBackToTheDefault) {
    EXPECT_EQ(arenas().RandomOwnedItem("CityBlock"), "CityBlock") << "the only owned arena is excluded";
    // Unlocking must not set the newest arena: that one wins every pick, and CityBlock could then
    // not turn up in the last check.
    arenas().Unlock("ForestCamp", false);
    std::set<std::string> picks;
    for (int i = 0; i < 50; ++i) picks.insert(arenas().RandomOwnedItem("CityBlock"));
    EXPECT_EQ(picks, std::set<std::string>{"ForestCamp"});
    // The set is carried on from the loop above, so these picks only have to add CityBlock. With
    // even draws, 100 of them miss it with a chance of (1/2)^100.
    for (int i = 0; i < 100; ++i) picks.insert(arenas().RandomOwnedItem(""));
    EXPECT_EQ(picks, (std::set<std::string>{"CityBlock", "ForestCamp"}));
}

TEST_F(CatalogueTest, TheStageDressesTheLevelInTheNewestArenaAndRecordsIt) {
    arenas().SetNewestItem("Suburb");
    Node* ground = MakeNode("Ground");
    Node* stage = MakeNode("Arena");
    // The stage is off while its ground is assigned, because it dresses the level as soon as it is
    // enabled. The checks follow the activation directly, with no frame between.
    stage->SetActive(false);
    auto* s = stage->AddComponent<ArenaStage>();
    s->defaultGround.Reset(ground);
    stage->SetActive(true);
    EXPECT_EQ(s->Arena(), "Suburb");
    ASSERT_EQ(stage->ChildCount(), 1);
    EXPECT_EQ(stage->GetChild(0)->GetName(), "Suburb(Clone)");
    EXPECT_FALSE(ground->ActiveSelf());
    // Dressing the level counts as playing the arena: it becomes the last one and the newest is
    // cleared, so the next level draws from the owned ones.
    EXPECT_EQ(arenas().LastArena(), "Suburb");
    EXPECT_EQ(arenas().NewestItem(), "");
}

TEST_F(CatalogueTest, TheWearerPutsTheEquippedSkinInPlaceOfTheScenesModel) {
    skins().Unlock("Volcano", true);
    Node* model = MakeNode("Model");
    model->SetActive(false);
    // Two children stand for the model the scene came with; both must be gone when the skin is in
    // place.
    MakeNode("Body", model);
    MakeNode("Helmet", model);
    auto* wearer = model->AddComponent<OutfitWearer>();
    model->SetActive(true);
    Frame();
    EXPECT_EQ(wearer->Worn(), "Volcano");
    // Checked after a full frame: one child is left, and it carries the plain id as its name,
    // unlike the arena above, which keeps the clone suffix.
    ASSERT_EQ(model->ChildCount(), 1);
    EXPECT_EQ(model->GetChild(0)->GetName(), "Volcano");
}

}  // namespace
}  // namespace orrin::test
