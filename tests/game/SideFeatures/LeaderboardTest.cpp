// The simulated leaderboard: the stored rank and score, the made-up rivals
// and the climb, with a board of rows built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "Core/Application.h"
#include "Core/Random.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "SideFeatureTest.h"
#include "UI/Image.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Leaderboard/RankItemView.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// Tests a simulated leaderboard from its stored rank and score through the filling of the rows,
// the climb and the save that ends it, to the choice of the player's flag. Activating the board
// fills the rows and announces the coming rank, so stored values, locale and listeners are put in
// place before that. GoUp starts a climb that advances with the frames, and the tests read the
// labels between steps. Rank and score live in Prefs, while score and newScore are also static
// members that tests read or overwrite.
RankItemView* MakeRow(const std::string& name, Node* parent) {
    Node* n = Node::Create(name, parent);
    auto* row = n->AddComponent<RankItemView>();
    row->rankText = Node::Create("Rank", n)->AddComponent<Text>();
    row->nameText = Node::Create("Name", n)->AddComponent<Text>();
    row->scoreText = Node::Create("Score", n)->AddComponent<Text>();
    row->flagImage = Node::Create("Flag", n)->AddComponent<Image>();
    return row;
}

// Notes, at the moment of each report, what the rest of the board has done.
class ReportProbe : public Component {
public:
    // A copy of the state at the instant of the report. Reading the board after the climb would
    // show the saved rank and the next amount instead, and the order of the steps would be lost.
    struct Seen {
        AchievementEarned earned;
        Component* sender = nullptr;
        bool savedYet = false;
        int boardAmount = 0;
    };
    Leaderboard* board = nullptr;
    std::vector<Seen> reports;
    void On(GameEvent, Component* sender, const std::any& param) {
        // The pointer form of any_cast gives null for another payload type instead of throwing,
        // and ASSERT_NE then leaves the method before e is dereferenced.
        const auto* e = std::any_cast<AchievementEarned>(&param);
        ASSERT_NE(e, nullptr);
        // HasKey can only tell saved from unsaved when the test began with no stored rank.
        reports.push_back({*e, sender, Prefs::HasKey(Leaderboard::PLAYER_RANK_KEY), board->changeRankAmount});
    }
};

class LeaderboardTest : public SideFeatureTest {
protected:
    // Row 0 carries startRank and the player stands level with row 23, so the default 26 rows
    // leave two rows below that place. The node stays inactive until everything is wired, because
    // activation does the filling.
    Leaderboard* Make(int rows = 26, std::shared_ptr<Sprite> playerFlag = nullptr) {
        root = MakeNode("Leaderboard");
        root->SetActive(false);
        board = root->AddComponent<Leaderboard>();
        Node* content = MakeNode("Content", root);
        for (int i = 0; i < rows; ++i) {
            RankItemView* r = MakeRow("Row" + std::to_string(i), content);
            // Switches off rows 4, 9, 14 and so on; with 26 rows that is five of them.
            if (i % 5 == 4) r->GetNode()->SetActive(false);  // inactive rows count too
        }
        board->content = content;
        board->playerRankItem = MakeRow("Player", root);
        board->playerRankItem->flagImage->sprite = std::move(playerFlag);
        board->flags = {std::make_shared<Sprite>("flags/red", "red.png"),
                        std::make_shared<Sprite>("flags/blue", "blue.png")};
        // Must be added before the activation below, since onShowInfo fires during it and a later
        // listener would hear nothing.
        board->onShowInfo.AddListener([this](int32_t r, int32_t s) { shown.push_back({r, s}); });
        board->onInfoChanged.AddListener([this](int32_t r, int32_t s) { changed.push_back({r, s}); });
        root->SetActive(true);
        return board;
    }
    RankItemView* row(int i) { return board->rankItems[static_cast<size_t>(i)].Get(); }
    RankItemView* me() { return board->playerRankItem.Get(); }
    // Rank labels read like "#5023" and score labels like "40"; pass hash = false for the latter.
    // A missing "#" is recorded as a failure but parsing goes on, and stoi throws if no number
    // follows.
    static int Number(const Ref<Text>& t, bool hash = true) {
        const std::string& s = t->text;
        if (hash) {
            EXPECT_EQ(s.substr(0, 1), "#") << s;
            return std::stoi(s.substr(1));
        }
        return std::stoi(s);
    }

    Node* root = nullptr;
    Leaderboard* board = nullptr;
    std::vector<std::pair<int, int>> shown, changed;
};

TEST_F(LeaderboardTest, AFirstRunRanksTheNewcomerLowWithNoScore) {
    std::set<int> ranks;
    // Fifty draws from a thousand values may repeat now and then, so the test asks for more than
    // ten different ones rather than fifty.
    for (int i = 0; i < 50; ++i) {
        const int r = Leaderboard::Rank();
        EXPECT_GE(r, 10000);
        EXPECT_LT(r, 11000);
        ranks.insert(r);
    }
    EXPECT_GT(ranks.size(), 10u) << "the default is drawn at every read";
    EXPECT_EQ(Leaderboard::Score(), 0);
    EXPECT_FALSE(Prefs::HasKey(Leaderboard::PLAYER_RANK_KEY)) << "reading stores nothing";
    Make();
    // The stored score of 0 plus 10 for the run; the label still shows the old score.
    EXPECT_EQ(Leaderboard::newScore, 10);
    EXPECT_EQ(me()->scoreText->text, "0");
    EXPECT_EQ(Number(me()->rankText), board->startRank + 23);
}

TEST_F(LeaderboardTest, AStoredRankAboveTheFloorReadsAsAFreshFloorEachTime) {
    // A smaller number is a better rank, so 900 is above the floor and is replaced on reading by a
    // draw from 1000 to 1499. A rank such as 4321 comes back unchanged.
    Prefs::SetInt(Leaderboard::PLAYER_RANK_KEY, 900);
    std::set<int> ranks;
    for (int i = 0; i < 60; ++i) {
        const int r = Leaderboard::Rank();
        EXPECT_GE(r, 1000);
        EXPECT_LT(r, 1500);
        ranks.insert(r);
    }
    EXPECT_GT(ranks.size(), 20u);
    Prefs::SetInt(Leaderboard::PLAYER_RANK_KEY, 4321);
    EXPECT_EQ(Leaderboard::Rank(), 4321);
    Leaderboard::SetScore(77);
    EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_SCORE_KEY), 77);
    EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_RANK_KEY), 4321) << "a write saves both";
}

// The expected step is newScore divided, as integers, by the rows left after the start row: 26 - 1
// - 23 = 2, and 10 / 2 = 5. Ten rows do not even reach row 23, which makes the divisor 10 - 1 - 23
// = -14, and the step is 1 as it is for zero.
struct StepCase {
    int rows;
    int storedScore;
    int step;
};

class RowScores : public LeaderboardTest, public ::testing::WithParamInterface<StepCase> {};

// Rows above the player's start row score at or above step x (n - i), the
// rest at or below it, by less than a step.
TEST_P(RowScores, AreSpacedByTheStepAroundTheStartRow) {
    const StepCase& c = GetParam();
    Prefs::SetInt(Leaderboard::PLAYER_SCORE_KEY, c.storedScore);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        Random::InitState(seed);
        // The first pass has no board yet. Later passes remove the old one and run a frame before
        // building the next, so only one board is alive at a time.
        if (root) Destroy(root), Frame();
        Make(c.rows);
        ASSERT_EQ(static_cast<int>(board->rankItems.size()), c.rows);
        EXPECT_EQ(Leaderboard::Step(c.rows - 1 - board->fromPosition), c.step);
        for (int i = 0; i < c.rows; ++i) {
            // With 26 rows and a step of 5, row 22 has base 20 and may score 20 to 24, while row
            // 23 has base 15 and may score 11 to 15. The ranges never overlap, so scores fall
            // strictly down the board. With a step of 1 each row scores exactly its base.
            const int s = Number(row(i)->scoreText, false), base = c.step * (c.rows - i);
            if (i < 23) {
                EXPECT_GE(s, base) << "row " << i;
                EXPECT_LT(s, base + c.step) << "row " << i;
            } else {
                EXPECT_LE(s, base) << "row " << i;
                EXPECT_GT(s, base - c.step) << "row " << i;
            }
            EXPECT_EQ(Number(row(i)->rankText), board->startRank + i);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Leaderboard, RowScores,
                         ::testing::Values(StepCase{26, 0, 5},       // newScore 10 over 2
                                           StepCase{24, 0, 1},       // no rows between: a step of 1
                                           StepCase{26, 1000, 505},  // 1010 over 2
                                           StepCase{25, 1000, 1010}, StepCase{10, 1000, 1}),
                         [](const auto& info) {
                             // Test names must be unique within the suite; the row count alone
                             // repeats, but together with the stored score it does not.
                             return std::to_string(info.param.rows) + "Rows" +
                                    std::to_string(info.param.storedScore);
                         });

TEST_F(LeaderboardTest, TheRivalsGetNamesFlagsAndTheComingRankIsAnnounced) {
    Make();
    std::set<std::string> names;
    for (int i = 0; i < 26; ++i) {
        EXPECT_FALSE(row(i)->nameText->text.empty()) << i;
        names.insert(row(i)->nameText->text);
        ASSERT_NE(row(i)->flagImage->sprite, nullptr);
        EXPECT_EQ(row(i)->flagImage->sprite->Path().substr(0, 6), "flags/");
    }
    // Names are drawn and may repeat, so 26 rows need only show more than 15 different ones.
    EXPECT_GT(names.size(), 15u);
    ASSERT_EQ(shown.size(), 1u);
    // The climb will end level with row 2 of the shifted board, hence the 2. With startRank 5000
    // and an amount of 60 the announced rank is 4942.
    EXPECT_EQ(shown[0], std::make_pair(board->startRank - board->changeRankAmount + 2, 10));
    EXPECT_GE(board->changeRankAmount, 50);
    EXPECT_LT(board->changeRankAmount, 100);
}

TEST_F(LeaderboardTest, TheClimbCountsDownAndReportsExactlyThePlacesGainedBeforeSaving) {
    Make();
    // These three are taken before GoUp because the end of the climb draws a new changeRankAmount
    // and moves startRank. With startRank 5000 and an amount of 60, the label runs from 5023 to
    // 4942.
    const int gained = board->changeRankAmount;
    const int fromRank = board->startRank + 23;
    const int newRank = board->startRank - gained + 2;

    auto* probe = MakeNode("Probe")->AddComponent<ReportProbe>();
    probe->board = board;
    EventManager::Instance()->AddListener(GameEvent::OnTriggerAchievement, OnEvent(probe, &ReportProbe::On));
    // The default of -1 keeps a rank not yet saved from passing as the new one.
    board->onInfoChanged.AddListener([&](int32_t, int32_t) {
        EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_RANK_KEY, -1), newRank)
            << "saved before the change is told";
    });

    board->GoUp(false);
    RunFor(0.45f);
    EXPECT_EQ(Number(me()->rankText), fromRank) << "the count waits for its delay";
    int last = fromRank;
    // Checked at each frame, so a label that jumps back up or runs past the target fails even if
    // it ends on the right number.
    for (int i = 0; i < 70; ++i) {
        Frame();
        const int r = Number(me()->rankText);
        EXPECT_LE(r, last);
        EXPECT_GE(r, newRank);
        last = r;
    }
    EXPECT_EQ(Number(me()->rankText), newRank);
    EXPECT_EQ(me()->scoreText->text, "0") << "the first run leaves the score label to the stars";
    ASSERT_EQ(probe->reports.size(), 1u);
    const ReportProbe::Seen& seen = probe->reports[0];
    EXPECT_EQ(seen.earned.id, "get-ranks");
    EXPECT_EQ(seen.earned.amount, gained);
    EXPECT_EQ(seen.sender, board);
    // The report comes first: nothing saved yet, the amount not drawn anew.
    EXPECT_FALSE(seen.savedYet);
    EXPECT_EQ(seen.boardAmount, gained);
    EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_RANK_KEY), newRank);
    EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_SCORE_KEY), 10);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], std::make_pair(newRank, 10));
    // Ready for the next climb: a fresh amount, taken off the top row's rank.
    EXPECT_GE(board->changeRankAmount, 50);
    EXPECT_LT(board->changeRankAmount, 100);
    // fromRank - 23 is the startRank from before the climb, while changeRankAmount is already the
    // newly drawn one.
    EXPECT_EQ(board->startRank, fromRank - 23 - board->changeRankAmount);
}

TEST_F(LeaderboardTest, ADisabledBoardSavesNothingAndReportsNothing) {
    Make();
    auto* listener = Listen(GameEvent::OnTriggerAchievement);
    board->GoUp(false);
    RunFor(0.9f);
    const std::string midway = me()->rankText->text;
    // Switches the board off while the climb is under way. The two seconds that follow would let a
    // climb that still ran move the label, save or report, and each of these is checked below.
    root->SetActive(false);
    RunFor(2.0f);
    EXPECT_FALSE(Prefs::HasKey(Leaderboard::PLAYER_RANK_KEY));
    EXPECT_FALSE(Prefs::HasKey(Leaderboard::PLAYER_SCORE_KEY));
    EXPECT_TRUE(listener->params.empty());
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(me()->rankText->text, midway);
}

TEST_F(LeaderboardTest, AllRankUpRelabelsTheRowsAroundTheNewRank) {
    Prefs::SetInt(Leaderboard::PLAYER_SCORE_KEY, 990);  // newScore 1000: a step of 1000 / 24 = 41
    Make();
    const std::string name3 = row(3)->nameText->text;
    board->AllRankUp();
    for (int i = 0; i < 26; ++i) {
        // Every label drops by the amount, so row 2 now shows the rank the player is climbing to.
        EXPECT_EQ(Number(row(i)->rankText), i + board->startRank - board->changeRankAmount);
        const int s = Number(row(i)->scoreText, false), base = 41 * (26 - i);
        // The split between higher and lower scores moves from row 23 to row 2. Row 1 has base 41
        // x 25 = 1025 and row 2 has base 41 x 24 = 984, so the player's 1000 fits between them.
        if (i < 2) {
            EXPECT_GE(s, base);
            EXPECT_LT(s, base + 41);
        } else {
            EXPECT_LE(s, base);
            EXPECT_GT(s, base - 41);
        }
    }
    EXPECT_EQ(row(3)->nameText->text, name3) << "names stay";
}

TEST_F(LeaderboardTest, TheSecondRunAddsTenAndCountsTheScoreUpWithTheRank) {
    Prefs::SetInt(Leaderboard::PLAYER_RANK_KEY, 5000);
    Prefs::SetInt(Leaderboard::PLAYER_SCORE_KEY, 40);
    Make();
    ASSERT_EQ(Leaderboard::newScore, 50);
    board->GoUp(true);
    // GoUp(true) adds another 10 to the 50 already set by Make, so the stored 40 ends as 60.
    EXPECT_EQ(Leaderboard::newScore, 60);
    // Read before any frame has run: the rows are relabelled within GoUp itself, with row 23 on
    // the stored rank 5000 and row 0 on 4977.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(Number(row(i)->rankText), i + 5000 - 23);
    std::set<int> scores;
    int lastScore = 40;  // the stored score, shown until the rank first moves
    for (int i = 0; i < 100; ++i) {
        Frame();
        const int s = Number(me()->scoreText, false);
        // The label may stand still between frames but must not fall. The set collects the values
        // in between, so a single jump from 40 to 60 would fail the count below.
        EXPECT_GE(s, lastScore);
        lastScore = s;
        scores.insert(s);
    }
    EXPECT_GT(scores.size(), 5u) << "the score counts up through the climb";
    EXPECT_EQ(me()->scoreText->text, "60");
    EXPECT_EQ(Prefs::GetInt(Leaderboard::PLAYER_SCORE_KEY), 60);
}

// The value is the share of the way from score 0 to newScore 5. Shares outside 0 to 1 are held at
// the ends, so 3 shows "5" and -1 shows "0".
struct StarCase {
    float value;
    const char* shown;
};

class StarIncrease : public LeaderboardTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarIncrease, CountsTheScoreLabelTowardsTheNewScore) {
    Make();
    // Set after Make, which works out newScore itself and would overwrite these.
    Leaderboard::score = 0;
    Leaderboard::newScore = 5;
    board->OnStarIncrease(GetParam().value);
    EXPECT_EQ(me()->scoreText->text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Leaderboard, StarIncrease,
                         ::testing::Values(StarCase{0.0f, "0"}, StarCase{0.5f, "2"},  // 2.5: ties to even
                                           StarCase{0.7f, "4"},                       // 3.5: ties to even
                                           StarCase{1.0f, "5"}, StarCase{3.0f, "5"}, StarCase{-1.0f, "0"}),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

// Sets LC_ALL for one test and puts back what was there.
class LocaleScope {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned.
    explicit LocaleScope(const char* locale) {
        if (const char* was = std::getenv("LC_ALL")) saved_ = was;
        setenv("LC_ALL", locale, 1);
    }
    // Runs on an early return from a failed ASSERT too, so the changed locale does not reach later
    // tests.
    ~LocaleScope() {
        if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    // Empty means the variable was not set at all, which is restored with unsetenv; a variable set
    // to an empty text is kept apart from that.
    std::optional<std::string> saved_;
};

struct CountryCase {
    const char* locale;
    const char* country;
};

// GoogleTest finds this by argument lookup and prints the locale on failure instead of the
// struct's raw bytes.
void PrintTo(const CountryCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

// Needs no board or engine fixture, since CountryOf is static and works from the text alone.
class LocaleCountry : public ::testing::TestWithParam<CountryCase> {};

TEST_P(LocaleCountry, IsTheTwoLetterTerritoryInLowerCase) {
    EXPECT_EQ(Leaderboard::CountryOf(GetParam().locale), GetParam().country) << GetParam().locale;
}

// The country is what stands between the underscore and a following "." or "@", and it counts only
// as exactly two letters. So "es_419" fails with three digits, "x_1a" on its digit and "en_" for
// having nothing there.
INSTANTIATE_TEST_SUITE_P(Leaderboard, LocaleCountry,
                         ::testing::Values(CountryCase{"zh_CN.UTF-8", "cn"}, CountryCase{"de_DE@euro", "de"},
                                           CountryCase{"en_GB", "gb"}, CountryCase{"sr_RS.UTF-8@latin", "rs"},
                                           CountryCase{"C", ""}, CountryCase{"C.UTF-8", ""},
                                           CountryCase{"POSIX", ""}, CountryCase{"en", ""},
                                           CountryCase{"es_419.UTF-8", ""}, CountryCase{"en_", ""},
                                           CountryCase{"x_1a", ""}, CountryCase{"", ""}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

struct PlayerFlagCase {
    const char* name;
    const char* locale;
    const char* shown;  // the sprite path the player's row ends with
};

void PrintTo(const PlayerFlagCase& c, std::ostream* os) { *os << c.name; }

class PlayerFlag : public LeaderboardTest, public ::testing::WithParamInterface<PlayerFlagCase> {};

TEST_P(PlayerFlag, IsTheLocalesCountryOrElseTheRowsOwnWithoutAWord) {
    // Has to stand before Make, because the player's picture is chosen while the board wakes.
    LocaleScope locale(GetParam().locale);
    // Drops earlier messages, so the count at the end covers this board only.
    log.Clear();
    Make(3, std::make_shared<Sprite>("flags/helio", "helio.png"));
    ASSERT_NE(me()->flagImage->sprite, nullptr);
    EXPECT_EQ(me()->flagImage->sprite->Path(), GetParam().shown);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// The last two cases reach the row's own picture by different ways: BR is a country without a
// picture, while "C.UTF-8" names no country at all.
INSTANTIATE_TEST_SUITE_P(Leaderboard, PlayerFlag,
                         ::testing::Values(PlayerFlagCase{"China", "zh_CN.UTF-8", "flags/cn"},
                                           PlayerFlagCase{"UnitedStates", "en_US.UTF-8", "flags/us"},
                                           PlayerFlagCase{"NoPictureForTheCountry", "pt_BR.UTF-8", "flags/helio"},
                                           PlayerFlagCase{"NoCountry", "C.UTF-8", "flags/helio"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderboardTest, WithoutNamesFlagsOrThePlayersPictureTheBoardStillStands) {
    LocaleScope locale("zh_CN.UTF-8");  // a country whose picture this empty folder lacks
    TempDir empty;
    Application::SetDataPath(empty.Path());
    // Otherwise names and pictures loaded by earlier tests could be served from memory, and the
    // empty folder would go unnoticed.
    Resources::ClearCache();
    // Built by hand because Make fills board->flags, and this test needs that list empty.
    root = MakeNode("Leaderboard");
    root->SetActive(false);
    board = root->AddComponent<Leaderboard>();
    Node* content = MakeNode("Content", root);
    for (int i = 0; i < 3; ++i) MakeRow("Row" + std::to_string(i), content);
    board->content = content;
    board->playerRankItem = MakeRow("Player", root);
    auto mine = std::make_shared<Sprite>("flags/scene", "scene.png");
    board->playerRankItem->flagImage->sprite = mine;
    root->SetActive(true);
    // The waking above has already done its loading, so the data path can go back to the assets
    // before the checks.
    if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row(i)->nameText->text, "");
        EXPECT_EQ(row(i)->flagImage->sprite, nullptr);
    }
    EXPECT_EQ(me()->flagImage->sprite, mine);
    EXPECT_EQ(Lines("Resource not found: Names"), 3);
    // Three rows asking for names and one message about flags make four. A warning about the
    // missing country picture would make it five.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4) << "the names three times and the rivals' flags once, nothing more";
    EXPECT_EQ(Lines("Leaderboard: no flags to give the rivals"), 1);
}

}  // namespace
}  // namespace orrin::test
