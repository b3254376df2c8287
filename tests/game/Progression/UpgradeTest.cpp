// The upgrade rows: prices and labels, the face shared by every row, buying
// with coins, the rewarded-ad path and the registration rule.
#include <array>
#include <functional>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Gameplay/Scripts/UpgradeBuyer.h"
#include "PrivacyButtonController.h"
#include "ProgressionTest.h"
#include "RewardAdController.h"
#include "UI/Button.h"
#include "UI/Text.h"
#include "UI/Upgrades/UpgradeButton.h"

namespace orrin::test {
namespace {

using Video = StoreSimulatorSettings::RewardVideo;

// The rows in the order the panel shows them. The `levels` arrays and the `choice` of the buyer
// cases are indexed by this order.
constexpr std::array<UpgradeType, 4> kTypes = {UpgradeType::PipeLength, UpgradeType::WaterRange,
                                               UpgradeType::WaterAmount, UpgradeType::WaterQuality};

// Fixture around the real upgrade panel. Levels live in the prefs under a key per type and coins
// in the profile, so a test sets both, builds the rows and then reads their labels and faces.
class UpgradeTest : public ProgressionTest {
protected:
    // The panel the warm-up screen shows, built from its template after the
    // store holds `levels` and the profile `coins`.
    void Build(std::array<int, 4> levels = {0, 0, 0, 0}, int coins = 0) {
        for (size_t i = 0; i < kTypes.size(); ++i)
            if (levels[i]) Prefs::SetInt(UpgradeButton::KeyOf(kTypes[i]), levels[i]);
        profile().SetCoins(coins);
        auto panel = Resources::Load<NodeTemplate>("UI/UpgradePanel");
        ASSERT_TRUE(panel);
        root = Instantiate(*panel);
        ASSERT_NE(root, nullptr);
        // Collected in panel order, so rows[i] belongs to kTypes[i]. The fresh-store test checks
        // this.
        rows = root->GetComponentsInChildren<UpgradeButton>();
        ASSERT_EQ(rows.size(), 4u);
    }
    static std::string PriceLabel(const UpgradeButton* row) { return row->priceText->text; }
    static std::string LevelLabel(const UpgradeButton* row) { return row->levelText->text; }
    // True for the ad face. The check inside is non-fatal, which lets it stand in a function that
    // returns a value, and it catches both groups showing or both hidden wherever a face is read.
    static bool AdFace(const UpgradeButton* row) {
        EXPECT_NE(row->rvGroup->ActiveSelf(), row->priceGroup->ActiveSelf()) << "exactly one face shows";
        return row->rvGroup->ActiveSelf();
    }
    // Goes through the row's Button component, so the click wiring in the template is exercised as
    // well.
    void Click(UpgradeButton* row) { row->GetNode()->GetComponent<Button>()->Press(); }
    void RefreshAll(UpgradeButton* row) {
        // The scene-binding entry point.
        TypeRegistry::Global().Of(row)->FindMethod("RefreshAllButtons")->invoke(row, nullptr);
    }

    // A consenting player with the ad mediation started, as the start-up leaves it.
    void StartAds(StoreSimulatorSettings s) {
        // The store settings must be in place before the agreement and the start of the ads below,
        // since both talk to the store that is set up here.
        UseStore(std::move(s));
        JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform")
            .CallStatic<JavaObject>("getInstance")
            .Call("onUserAgreed",
                  JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField));
        PrivacyButtonController::InitializeSDK();
        Settle();
        // Added after the start-up has settled, so the controller begins with the mediation
        // already running.
        MakeNode("Ads")->AddComponent<RewardAdController>();
    }

    Node* root = nullptr;
    std::vector<UpgradeButton*> rows;
};

TEST_F(UpgradeTest, AFreshStoreShowsFourRowsAtLevelOneForAHundredOnTheCoinFace) {
    Build();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->type, kTypes[i]);
        EXPECT_EQ(rows[i]->Level(), 0);
        EXPECT_EQ(rows[i]->Price(), 100);
        EXPECT_EQ(PriceLabel(rows[i]), "100$");
        EXPECT_EQ(LevelLabel(rows[i]), "LVL <b>1</b>");
        EXPECT_FALSE(AdFace(rows[i]));
    }
    // The registry keeps the rows in panel order. Its size is checked fatally because the loop
    // indexes it.
    ASSERT_EQ(UpgradeButton::allButtons.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(UpgradeButton::allButtons[i].Get(), rows[i]);
}

// A stored level with the price and the two labels it has to produce.
struct PriceCase {
    int level;
    int price;
    const char* priceLabel;
    const char* levelLabel;
};

class UpgradePrice : public UpgradeTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(UpgradePrice, TheStoredLevelPicksThePriceAndTheLabelShowsTheNextLevel) {
    const PriceCase& c = GetParam();
    // Just the second row gets a level, and the coins are far above every price in the table.
    Build({0, c.level, 0, 0}, 1000000);
    EXPECT_EQ(rows[1]->Level(), c.level);
    EXPECT_EQ(rows[1]->Price(), c.price);
    EXPECT_EQ(PriceLabel(rows[1]), c.priceLabel);
    EXPECT_EQ(LevelLabel(rows[1]), c.levelLabel);
}

// The price table ends at level 10: from there on the last price repeats, so level 23 also costs
// 10000. The label shows the level being bought, one more than the stored one: stored 9 reads 10.
INSTANTIATE_TEST_SUITE_P(Table, UpgradePrice,
                         ::testing::Values(PriceCase{1, 500, "500$", "LVL <b>2</b>"},
                                           PriceCase{4, 1500, "1500$", "LVL <b>5</b>"},
                                           PriceCase{9, 8000, "8000$", "LVL <b>10</b>"},
                                           PriceCase{10, 10000, "10000$", "LVL <b>11</b>"},
                                           PriceCase{23, 10000, "10000$", "LVL <b>24</b>"}));

// Stored levels and coins, and the face that all four rows then have to show.
struct FaceCase {
    const char* name;
    std::array<int, 4> levels;
    int coins;
    bool adFace;
};

class UpgradeFace : public UpgradeTest, public ::testing::WithParamInterface<FaceCase> {};

// One bought row that the coins cannot pay turns the whole panel to ads. Rows still at level 0
// have no say, which is why a new player without coins sees prices.
TEST_P(UpgradeFace, EveryRowShowsTheAdFaceOnceABoughtUpgradeIsUnaffordable) {
    const FaceCase& c = GetParam();
    Build(c.levels, c.coins);
    profile().SetCoins(c.coins);  // every row refreshes with all rows registered
    for (UpgradeButton* row : rows) EXPECT_EQ(AdFace(row), c.adFace) << row->GetNode()->GetName();
}

// Level 2 costs 800, so 799 coins turn the panel and 800 do not. In the last case the rows at
// level 1 cost 500 and are within reach of 900; the row at level 3 is the one that turns all four.
INSTANTIATE_TEST_SUITE_P(Table, UpgradeFace,
                         ::testing::Values(FaceCase{"NothingBoughtAndNoCoins", {0, 0, 0, 0}, 0, false},
                                           FaceCase{"BoughtRowShort", {2, 0, 0, 0}, 799, true},
                                           FaceCase{"BoughtRowJustAffordable", {2, 0, 0, 0}, 800, false},
                                           FaceCase{"LastRowShortTurnsTheFirst", {0, 0, 0, 5}, 1999, true},
                                           FaceCase{"AllBoughtAllAffordable", {1, 1, 1, 1}, 500, false},
                                           FaceCase{"OneOfSeveralShort", {1, 3, 1, 0}, 900, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, BuyingWithExactlyThePriceLeavesNoCoinsAndRaisesTheLevel) {
    Build({}, 100);
    std::vector<UpgradeType> upgraded;
    // The event is static and the lambda refers to a local vector, so the listener is removed
    // right after the click, by the same owner.
    UpgradeButton::OnUpgrade.AddListener([&](UpgradeType t) { upgraded.push_back(t); }, this);
    Click(rows[0]);
    UpgradeButton::OnUpgrade.RemoveListeners(this);
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_EQ(UpgradeButton::GetLevel(UpgradeType::PipeLength), 1);
    EXPECT_EQ(upgraded, std::vector<UpgradeType>{UpgradeType::PipeLength});
    EXPECT_EQ(Plays("hit-08"), 1);
    // The row already shows its next offer: level 1 costs 500 and is labelled as level 2.
    EXPECT_EQ(PriceLabel(rows[0]), "500$");
    EXPECT_EQ(LevelLabel(rows[0]), "LVL <b>2</b>");
    // The three lines in this order trace the coin path from the click to the completed purchase.
    EXPECT_EQ(Lines({"触发广告点击", "又升级了", "升级！"}),
              (std::vector<std::string>{"触发广告点击", "又升级了", "升级！"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << "the three lines are written at error level";
}

TEST_F(UpgradeTest, OneCoinShortTheClickOnlyLogs) {
    Build({}, 99);
    Click(rows[0]);
    EXPECT_EQ(profile().Coins(), 99);
    EXPECT_EQ(UpgradeButton::GetLevel(UpgradeType::PipeLength), 0);
    EXPECT_EQ(Plays("hit-08"), 0);
    // The third line belongs to a completed purchase, so its absence marks where the click
    // stopped.
    EXPECT_EQ(Lines({"触发广告点击", "又升级了", "升级！"}),
              (std::vector<std::string>{"触发广告点击", "又升级了"}));
    EXPECT_TRUE(rows[0]->isAdInProgress) << "every click sets it, a purchase does not clear it";
}

// The coins are taken before the level rises. Their change refreshes all rows while the bought one
// still counts as level 0, so all stay on prices. Then the level rises and that row alone
// refreshes: 500 against 300 coins gives it the ad face.
TEST_F(UpgradeTest, AfterAPurchaseOnlyTheBoughtRowRefreshesWithItsNewPrice) {
    Build({}, 400);
    Click(rows[0]);  // 300 coins left; the new level costs 500
    EXPECT_TRUE(AdFace(rows[0]));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(AdFace(rows[i])) << "refreshed by the coin change, before the level rose";
    // Setting the same amount still announces a coin change. Now every row refreshes with the new
    // level known, and the panel agrees again.
    profile().SetCoins(profile().Coins());
    for (UpgradeButton* row : rows) EXPECT_TRUE(AdFace(row));
}

// Listening and registration are separate. Enabling restores the coin listener, but the row does
// not return to allButtons, so it still updates itself and no longer counts for the others.
TEST_F(UpgradeTest, ARowDisabledAndEnabledAgainListensButIsNoLongerRegistered) {
    Build({}, 0);
    UpgradeButton* range = rows[1];
    range->GetNode()->SetActive(false);
    range->GetNode()->SetActive(true);
    ASSERT_EQ(UpgradeButton::allButtons.size(), 3u);
    for (const auto& r : UpgradeButton::allButtons) EXPECT_NE(r.Get(), range);

    // Still listening: a coin change refreshes it.
    Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::WaterRange), 3);
    profile().SetCoins(0);
    EXPECT_EQ(LevelLabel(range), "LVL <b>4</b>");
    // Out of the face choice: its unaffordable bought level turns no row.
    for (UpgradeButton* row : rows) EXPECT_FALSE(AdFace(row));
    // Out of the refresh-all entry point.
    Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::WaterRange), 6);
    // Both stored levels change without any event, so a label can move just through the refresh
    // below. The registered row goes to level 3 on its label, while the other still reads 4 with 6
    // in the store.
    Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::PipeLength), 2);
    RefreshAll(rows[0]);
    EXPECT_TRUE(log.Contains("刷新"));
    EXPECT_EQ(LevelLabel(range), "LVL <b>4</b>");
    EXPECT_EQ(LevelLabel(rows[0]), "LVL <b>3</b>");
}

TEST_F(UpgradeTest, ARowDestroyedAfterTheBusWentAwayLeavesTheRegistry) {
    Build({}, 0);
    // The event bus goes first, as can happen when a world is torn down. The row then has no bus
    // to unsubscribe from, and must still take itself out of the registry.
    World::Get().DestroyImmediate(EventManager::Instance()->GetNode());
    ASSERT_EQ(EventManager::Instance(), nullptr);
    World::Get().DestroyImmediate(rows[2]->GetNode());
    EXPECT_EQ(UpgradeButton::allButtons.size(), 3u);
    // An entry for a destroyed row would test false here.
    for (const auto& r : UpgradeButton::allButtons) EXPECT_TRUE(r) << "no row that is gone";
}

TEST_F(UpgradeTest, AnEmptyPriceTableInASceneFileIsRefusedWithTheFileAndField) {
    // A minimal scene file whose single fault is the empty table. The path in the message,
    // /components/0/fields/prices, points at exactly that field.
    const Json row = Json::parse(R"({"name": "Row", "components": [
        {"type": "UpgradeButton", "fields": {"type": "WaterAmount", "prices": []}}]})");
    EXPECT_EQ(SceneFile::Build(row, "UI/BrokenPanel.json", nullptr), nullptr);
    EXPECT_TRUE(
        log.ContainsSubstring("UI/BrokenPanel.json: /components/0/fields/prices: the price table is empty"));
    // The refused row must leave nothing behind in the registry that the other rows share.
    EXPECT_TRUE(UpgradeButton::allButtons.empty());
}

TEST_F(UpgradeTest, WithoutAnAdControllerTheAdFaceOnlyReportsIt) {
    // Level 1 costs 500 and there are no coins, so the first row offers an ad.
    Build({1, 0, 0, 0}, 0);
    ASSERT_TRUE(AdFace(rows[0]));
    Click(rows[0]);
    // Long enough to pass the two-second wait before an ad is shown, which is when the missing
    // controller is noticed.
    RunFor(3);
    EXPECT_TRUE(log.Contains("找不到广告控制器！"));
    EXPECT_EQ(UpgradeButton::GetLevel(UpgradeType::PipeLength), 1);
    EXPECT_FALSE(log.Contains("又升级了")) << "the ad face never takes the coin path";
}

// One way an ad can end. `configure` adjusts the simulated store before the start, and the counts
// say how often each effect of the callbacks has to appear.
struct AdCase {
    const char* name;
    std::function<void(StoreSimulatorSettings&)> configure;
    int levelsGained;
    int rewardPlays;
    int beforeLevelUpLines;  // "升级前"
    int incompleteLines;     // "广告未完整播放", and as many "请完整观看广告以获得奖励"
    const char* shownLine;   // what the ad controller logs when it is asked to show
};

// Lets the test framework print a case by its name instead of dumping the bytes of the struct. It
// has to be in the namespace of AdCase to be found.
void PrintTo(const AdCase& c, std::ostream* os) {
    *os << c.name;
}

class UpgradeAd : public UpgradeTest, public ::testing::WithParamInterface<AdCase> {};

// Follows one click from loading, through the wait, to the callbacks. Effects that belong to each
// callback may repeat, but the level rises once at most.
TEST_P(UpgradeAd, OneShowingGrantsAtMostOneLevelAfterTheTwoSecondWait) {
    const AdCase& c = GetParam();
    StoreSimulatorSettings s = InstantStore();
    c.configure(s);
    StartAds(s);
    Build({1, 0, 0, 0}, 50);
    ASSERT_TRUE(AdFace(rows[0]));
    Click(rows[0]);
    EXPECT_TRUE(rows[0]->isAdInProgress);
    EXPECT_TRUE(log.Contains("广告正在加载")) << "loading starts with the click";
    Settle();

    // 1.95 s and then 0.1 s more put the two checks on either side of the 2 s mark.
    RunFor(1.95f);
    EXPECT_FALSE(log.Contains(c.shownLine)) << "the ad shows only after 2 s";
    RunFor(0.1f);
    EXPECT_TRUE(log.Contains(c.shownLine));
    // First the ad's callbacks finish, then frames run on the main thread, where the work they
    // queued is carried out.
    SettleAndFrame();
    Frame();

    EXPECT_EQ(UpgradeButton::GetLevel(UpgradeType::PipeLength), 1 + c.levelsGained);
    EXPECT_EQ(Plays("reward"), c.rewardPlays);
    EXPECT_EQ(Plays("hit-08"), c.levelsGained);
    EXPECT_EQ(log.Count("升级前"), c.beforeLevelUpLines);
    EXPECT_EQ(log.Count("广告未完整播放"), c.incompleteLines);
    EXPECT_EQ(log.Count("请完整观看广告以获得奖励"), c.incompleteLines);
    EXPECT_EQ(rows[0]->isAdInProgress, c.levelsGained == 0) << "cleared by a success, kept by a failure";
    EXPECT_EQ(profile().Coins(), 50) << "the ad path never spends coins";
    EXPECT_FALSE(log.Contains("又升级了"));
}

// A watched ad reports success twice: the reward sound and the line before the upgrade come twice,
// the level once. A duplicated reward callback makes it three, with still one level. A skipped ad
// reports failure twice, an empty load once, and there the controller logs a different line.
INSTANTIATE_TEST_SUITE_P(
    Table, UpgradeAd,
    ::testing::Values(AdCase{"WatchedReportsSuccessTwice",
                             [](StoreSimulatorSettings& s) { s.rewardVideo.user = Video::User::Watch; }, 1, 2,
                             2, 0, "开始执行展示"},
                      AdCase{"RewardReportedThreeTimes",
                             [](StoreSimulatorSettings& s) {
                                 s.rewardVideo.user = Video::User::Watch;
                                 s.duplicateCallbacks = {"onAdReward"};
                             },
                             1, 3, 3, 0, "开始执行展示"},
                      AdCase{"Skipped",
                             [](StoreSimulatorSettings& s) { s.rewardVideo.user = Video::User::Skip; }, 0, 0,
                             0, 2, "开始执行展示"},
                      AdCase{"NoFill",
                             [](StoreSimulatorSettings& s) { s.rewardVideo.load = Video::Load::Empty; }, 0, 0,
                             0, 1, "rewardAd字段为空"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, TheFailureNoticeIsLoggedOnTheAdThreadAndTheReminderOnTheMainThread) {
    StoreSimulatorSettings s = InstantStore();
    s.rewardVideo.user = Video::User::Skip;
    StartAds(s);
    Build({1, 0, 0, 0}, 0);
    Click(rows[0]);
    Settle();
    // Just past the two-second wait, so the ad has been asked to show.
    RunFor(2.05f);
    Settle();
    Frame();  // the reminders wait for a frame on the main thread
    EXPECT_EQ(log.Count("广告未完整播放"), 2);
    EXPECT_EQ(log.Count("请完整观看广告以获得奖励"), 2);
    // Each reminder follows the notice of its callback: queued, never run on the ad thread.
    const auto entries = log.Entries();
    // Walks the log in order and counts the notices seen so far. Both notices may come before both
    // reminders, so the check asks for at least one and not for strict pairs.
    int notices = 0;
    for (const LogEntry& e : entries) {
        if (e.text == "广告未完整播放") ++notices;
        if (e.text == "请完整观看广告以获得奖励") {
            EXPECT_GE(notices, 1) << "a reminder before any notice";
        }
    }
}

// The simulated player's choice (the balance run): the cheapest row on its
// coin face that the coins pay, the first on a tie; nothing while the rows
// offer ads, even when a row's own price is within reach.
struct BuyerCase {
    const char* name;
    std::array<int, 4> levels;
    int coins;
    int choice;  // index into kTypes, -1 for none
};

// The bought row decides first: at level 1 it costs 500, so with 499 coins the panel offers ads
// and even a row at 100 is out. With 500 the face is coins again and the second row at 100 is
// cheapest. In the last case the prices are 800, 500, 800 and 500, and the tie goes to the earlier
// row.
const BuyerCase kBuyerCases[] = {
    {"TooPoorForTheFirst", {0, 0, 0, 0}, 99, -1},
    {"FirstOfFourEqualPrices", {0, 0, 0, 0}, 100, 0},
    {"AdFaceWhileTheBoughtRowCostsMore", {1, 0, 0, 0}, 499, -1},
    {"CheapestOnceTheFaceIsCoins", {1, 0, 0, 0}, 500, 1},
    {"SecondRoundStartsAtTheFirstRow", {1, 1, 1, 1}, 600, 0},
    {"CheapestAmongUnequalRows", {2, 1, 2, 1}, 820, 1},
};

// Runs the buyer's choice on the real panel, so its idea of a price and a face is tested against
// the rows themselves.
class UpgradeBuyerChoice : public UpgradeTest, public ::testing::WithParamInterface<BuyerCase> {};

TEST_P(UpgradeBuyerChoice, IsTheCheapestRowItCanPayOnItsCoinFace) {
    const BuyerCase& c = GetParam();
    Build(c.levels, c.coins);
    Frame();
    UpgradeButton* chosen = UpgradeBuyer::Choose(rows, c.coins);
    if (c.choice < 0) {
        // The streamed text is evaluated when the check fails, and then `chosen` is not null.
        EXPECT_EQ(chosen, nullptr) << UpgradeTypeName(chosen->type);
    } else {
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->type, kTypes[static_cast<size_t>(c.choice)]);
        // And the click it makes buys it.
        Click(chosen);
        // One level exactly, and fewer coins below: the click bought by coins and did not start an
        // ad.
        EXPECT_EQ(UpgradeButton::GetLevel(chosen->type), c.levels[static_cast<size_t>(c.choice)] + 1);
        EXPECT_LT(profile().Coins(), c.coins);
    }
}

// The test names come from the `name` field, which therefore has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, UpgradeBuyerChoice, ::testing::ValuesIn(kBuyerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test
