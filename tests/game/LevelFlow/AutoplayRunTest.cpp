#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"
#include "engine/Storage/StoreTestFiles.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = pclose(p);
    return out;
}

struct Saved {
    int32_t coins = -1;
    int32_t level = -1;
    static void JsonFields(JsonFieldList<Saved>& f) {
        f.Field("coins", &Saved::coins);
        f.Field("level", &Saved::level);
    }
};

// The real executable on a fresh data folder: twenty attempts, and the
// summary it prints is what the saved profile holds afterwards.
TEST(AutoplayRun, TwentyAttemptsFinishAndTheSummaryMatchesTheSavedProfile) {
    TempDir dir;
    int status = -1;
    const std::string out =
        RunCommand(std::string(FF_EXE) + " --autoplay 20 --seed 3 --data-dir " + dir.Path() + " 2>/dev/null", status);
    ASSERT_EQ(status, 0) << out;
    int attempts = 0;
    for (size_t pos = 0; (pos = out.find("\nattempt ", pos)) != std::string::npos; ++pos) ++attempts;
    if (out.rfind("attempt ", 0) == 0) ++attempts;
    EXPECT_EQ(attempts, 20);
    std::smatch m;
    const std::regex summary(R"(autoplay: 20 attempts, (\d+) won, (\d+) lost, (\d+) coins earned, .*profile: level (\d+), (\d+) coins)");
    ASSERT_TRUE(std::regex_search(out, m, summary)) << out;
    const int won = std::stoi(m[1]), earned = std::stoi(m[3]), level = std::stoi(m[4]), coins = std::stoi(m[5]);
    EXPECT_EQ(level, 1 + won);   // a fresh profile starts at level 1; each win adds one
    EXPECT_EQ(coins, earned);    // and no coins

    ASSERT_TRUE(Prefs::Open(dir.Path() + "/prefs.db"));
    Saved saved;
    ASSERT_TRUE(JsonRecord::Read(Prefs::GetString("user.dat"), saved)) << Prefs::GetString("user.dat");
    Prefs::Close();
    EXPECT_EQ(saved.level, level);
    EXPECT_EQ(saved.coins, coins);
    // The quit left the store's copy equal to the store.
    ASSERT_TRUE(Prefs::Open(dir.Path() + "/prefs.db"));
    const std::string stored = Prefs::GetString("user.dat");
    EXPECT_EQ(Prefs::GetBackupString("user.dat"), std::optional<std::string>(stored));
    Prefs::Close();
}

// The real executable on a data folder whose store then loses a page: the
// next start restores the copy the quit left, says so in its log, and plays
// on from the same profile.
TEST(AutoplayRun, AStoreThatLostAPageComesBackFromItsCopy) {
    TempDir dir;
    const std::string run = std::string(FF_EXE) + " --data-dir " + dir.Path() + " 2>/dev/null --autoplay ";
    int status = -1;
    const std::string first = RunCommand(run + "3 --seed 4", status);
    ASSERT_EQ(status, 0) << first;
    std::smatch m;
    const std::regex profile(R"(profile: level (\d+), (\d+) coins)");
    ASSERT_TRUE(std::regex_search(first, m, profile)) << first;
    const int level = std::stoi(m[1]), coins = std::stoi(m[2]);

    const std::string store = dir.Path() + "/prefs.db";
    const int64_t page = std::stoll(QueryFile(store, "PRAGMA page_size"));
    const int64_t root = std::stoll(QueryFile(store, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
    Scribble(store, (root - 1) * page + 8, page - 16);

    const std::string second = RunCommand(run + "1 --seed 5", status);
    ASSERT_EQ(status, 0) << second;
    ASSERT_TRUE(std::regex_search(second, m, profile)) << second;
    EXPECT_GE(std::stoi(m[1]), level) << "the level went back";
    EXPECT_GE(std::stoi(m[2]), coins) << "coins were lost";
    std::ifstream logFile(dir.Path() + "/firefighter.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("restored the store from its copy " + store + ".bak"), std::string::npos) << log;
    EXPECT_EQ(CountFilesStartingWith(dir.Path(), "prefs.db.corrupt-"), 1);
}

// Each attempt's start names the game by the package id the store issued
// (assets/settings/Store.json), and the log holds no empty line for it.
TEST(AutoplayRun, EachAttemptLogsTheStoresPackageIdAsItsIdentifier) {
    const char* assets = std::getenv("FF_ASSETS");
    ASSERT_NE(assets, nullptr);
    std::ifstream store(std::string(assets) + "/settings/Store.json");
    const auto settings = nlohmann::json::parse(store, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    const std::string packageId = settings.value("packageId", "");
    ASSERT_FALSE(packageId.empty());

    TempDir dir;
    int status = -1;
    const std::string out =
        RunCommand(std::string(FF_EXE) + " --autoplay 2 --seed 3 --data-dir " + dir.Path() + " 2>&1", status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream file(dir.Path() + "/firefighter.log");
    ASSERT_TRUE(file) << "no firefighter.log";
    int named = 0;
    std::string line;
    while (std::getline(file, line)) {
        // "<date> <time> [<level>] <text>", with " [<context>]" after the text when there is one
        const size_t level = line.find("] ");
        ASSERT_NE(level, std::string::npos) << line;
        const std::string text = line.substr(level + 2);
        EXPECT_FALSE(text.empty() || text.front() == ' ') << "a line without text: " << line;
        if (line.find("[I] ") == level - 2 && (text == packageId || text.starts_with(packageId + " ["))) ++named;
    }
    EXPECT_EQ(named, 2);
}

// A headless start loads on a thread what the last one loaded before its
// first frame, from a list in the cache folder. The run with the list plays
// as the run that wrote it, line for line, and so does one whose list names a
// template that is gone and lists another twice.
TEST(AutoplayRun, AStartLoadingAheadFromTheLastStartsListPlaysTheSame) {
    TempDir cache, first, second, third;
    auto run = [&](const TempDir& data) {
        int status = -1;
        std::string out = RunCommand("XDG_CACHE_HOME=" + cache.Path() + " " + std::string(FF_EXE) +
                                         " --autoplay 3 --seed 5 --data-dir " + data.Path() + " 2>/dev/null",
                                     status);
        EXPECT_EQ(status, 0) << out;
        // Resident memory is the process's own, not the play.
        return std::regex_replace(out, std::regex(", \\d+ kB resident"), "");
    };
    const std::string written = run(first);
    const std::string list = cache.Path() + "/firefighter/startup-headless/Gameplay.txt";
    std::ifstream in(list);
    const std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(listed.find("template\tLevels/Level 1\n"), std::string::npos) << listed;
    EXPECT_NE(written.find("autoplay: 3 attempts"), std::string::npos) << written;
    EXPECT_EQ(run(second), written);

    std::ofstream(list, std::ios::app) << "template\tLevels/No Such Level\ntemplate\tLevels/Level 2\n";
    EXPECT_EQ(run(third), written);
}

}  // namespace
}  // namespace orrin::test
