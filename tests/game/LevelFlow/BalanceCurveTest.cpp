// The balance run of the real executable (firefighter --headless --balance):
// a simulated player who buys the cheapest upgrade it can pay at every
// warm-up plays all levels from a fresh profile, then the bot plays each at
// upgrade level 0. The curve it writes must be one a real player enjoys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "UI/Upgrades/UpgradeButton.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

constexpr int kLevels = 60;

// The CSV's rows by column name.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;

    bool Read(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        if (!std::getline(in, line)) return false;
        header = Split(line);
        while (std::getline(in, line)) {
            const auto cells = Split(line);
            if (cells.size() != header.size()) return false;
            std::map<std::string, std::string> row;
            for (size_t i = 0; i < cells.size(); ++i) row[header[i]] = cells[i];
            rows.push_back(row);
        }
        return true;
    }
    static std::vector<std::string> Split(const std::string& line) {
        std::vector<std::string> out;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) out.push_back(cell);
        return out;
    }
    double Num(size_t row, const char* column) const { return std::stod(rows[row].at(column)); }
    const std::string& Text(size_t row, const char* column) const { return rows[row].at(column); }
};

class BalanceCurve : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        const std::string command = std::string(FF_EXE) + " --headless --balance --levels " +
                                    std::to_string(kLevels) + " --out " + dir->Path() + " 2>/dev/null";
        FILE* p = popen(command.c_str(), "r");
        char buf[4096];
        while (p && fgets(buf, sizeof buf, p)) output += buf;
        status = p ? pclose(p) : -1;
        read = csv.Read(dir->Path() + "/balance.csv");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(status, 0) << output;
        ASSERT_TRUE(read) << "no readable balance.csv";
        ASSERT_EQ(csv.rows.size(), static_cast<size_t>(kLevels));
    }
    static double Mean(const char* column, int from, int to) {
        double sum = 0;
        for (int l = from; l <= to; ++l) sum += csv.Num(static_cast<size_t>(l - 1), column);
        return sum / (to - from + 1);
    }

    static inline TempDir* dir = nullptr;
    static inline std::string output;
    static inline int status = -1;
    static inline bool read = false;
    static inline Csv csv;
};

TEST_F(BalanceCurve, TheReportHasARowALevelWithEveryColumn) {
    for (const char* column : {"level", "attempts", "outcome_upgrade0", "outcome_simulated", "seconds",
                               "tank_share", "coins_earned", "upgrades", "hose", "range", "tank", "power"})
        EXPECT_NE(std::find(csv.header.begin(), csv.header.end(), column), csv.header.end()) << column;
    for (int l = 1; l <= kLevels; ++l) {
        const size_t i = static_cast<size_t>(l - 1);
        EXPECT_EQ(csv.Num(i, "level"), l);
        EXPECT_EQ(csv.Num(i, "upgrades"),
                  csv.Num(i, "hose") + csv.Num(i, "range") + csv.Num(i, "tank") + csv.Num(i, "power"));
        EXPECT_GT(csv.Num(i, "coins_earned"), 0) << "level " << l;
    }
}

TEST_F(BalanceCurve, TheSimulatedPlayerWinsEveryLevelWithinTwoAttempts) {
    for (int l = 1; l <= kLevels; ++l) {
        const size_t i = static_cast<size_t>(l - 1);
        EXPECT_EQ(csv.Text(i, "outcome_simulated"), "won") << "level " << l;
        EXPECT_GE(csv.Num(i, "attempts"), 1) << "level " << l;
        EXPECT_LE(csv.Num(i, "attempts"), 2) << "level " << l;
    }
}

// Upgrades matter from level 10 on: a third of the levels or more beat the
// bot without them, while the teaching levels never do.
TEST_F(BalanceCurve, LevelsFromTenOnAskForUpgradesTheTeachingOnesDoNot) {
    int lost = 0;
    for (int l = 1; l <= kLevels; ++l) {
        const bool won = csv.Text(static_cast<size_t>(l - 1), "outcome_upgrade0") == "won";
        if (l < 10)
            EXPECT_TRUE(won) << "level " << l;
        else
            lost += won ? 0 : 1;
    }
    EXPECT_GE(lost * 3, kLevels - 9) << lost;
}

// A purchase at least every three levels, from the first one the coins
// allow, for as long as some upgrade's price has not reached the last step.
TEST_F(BalanceCurve, AnUpgradeIsBoughtAtLeastEveryThreeLevels) {
    const int lastStep = static_cast<int>(UpgradeButton().prices.size()) - 1;
    int lastPurchase = 0;
    double before = 0;
    for (int l = 1; l <= kLevels; ++l) {
        const size_t i = static_cast<size_t>(l - 1);
        const double owned = csv.Num(i, "upgrades");
        EXPECT_GE(owned, before) << "level " << l << ": upgrades never go back";
        if (owned > before) lastPurchase = l;
        before = owned;
        const double lowest =
            std::min({csv.Num(i, "hose"), csv.Num(i, "range"), csv.Num(i, "tank"), csv.Num(i, "power")});
        if (lowest >= lastStep) break;
        EXPECT_LE(l - lastPurchase, 3) << "nothing bought since level " << lastPurchase << " by level " << l;
    }
    EXPECT_GE(before, 20) << "upgrades owned by the last level";
}

// Attempts last a few seconds at first and 30 to 60 seconds of play at the
// end, growing on the way.
TEST_F(BalanceCurve, AttemptTimeGrowsFromSecondsToHalfAMinuteOrMore) {
    for (int l = 1; l <= 3; ++l)
        EXPECT_LT(csv.Num(static_cast<size_t>(l - 1), "seconds"), 5.0) << "level " << l;
    const double first = Mean("seconds", 1, 20), second = Mean("seconds", 21, 40),
                 last = Mean("seconds", 41, 60);
    EXPECT_LT(first, second);
    EXPECT_LT(second, last);
    const double lastTen = Mean("seconds", kLevels - 9, kLevels);
    EXPECT_GE(lastTen, 30.0);
    EXPECT_LE(lastTen, 60.0);
    for (int l = kLevels - 9; l <= kLevels; ++l)
        EXPECT_LE(csv.Num(static_cast<size_t>(l - 1), "seconds"), 75.0) << "level " << l << " drags on";
}

}  // namespace
}  // namespace orrin::test
