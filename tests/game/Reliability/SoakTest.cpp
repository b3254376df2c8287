// A thousand attempts of distracted play on a fresh data folder: the bot
// wanders off, lets go of the stick and gives up now and then. Nothing logs an
// error, memory stays flat, and what the run reports is what it stored.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "game/Reliability/RunGame.h"
#include "game/Reliability/StoredProgress.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// The error lines of a console or log file text ("[E] ..." and "... [E] ...").
std::string ErrorLines(const std::string& text) {
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line))
        if (line.find("[E]") != std::string::npos) found += line + "\n";
    return found;
}

TEST(SoakTest, AThousandDistractedAttemptsRunCleanWithFlatMemory) {
    const int attempts = std::getenv("FF_SOAK_ATTEMPTS") ? std::atoi(std::getenv("FF_SOAK_ATTEMPTS")) : 1000;
    ASSERT_GE(attempts, 100);
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    RunGame game({"--headless", "--autoplay", std::to_string(attempts), "--autoplay-wander", "--seed", "11",
                  "--data-dir", data},
                 dir.Path() + "/out.txt", dir.Path() + "/err.txt");
    ASSERT_TRUE(game.Started());
    const int status = game.Wait();
    const std::string out = ReadFile(dir.Path() + "/out.txt");
    const std::string err = ReadFile(dir.Path() + "/err.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.substr(0, 4000);

    EXPECT_EQ(ErrorLines(err), "");
    EXPECT_EQ(ErrorLines(ReadFile(data + "/firefighter.log")), "");

    // Every attempt reported, in order, with the resident memory after it.
    const std::regex line(R"(^attempt (\d+): level (\d+), (won|out of water|gave up), \+(-?\d+) coins, .* (\d+) kB resident$)");
    std::istringstream in(out);
    std::string text;
    int seen = 0, won = 0, gaveUp = 0;
    long rssAt100 = 0, rssAtEnd = 0;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        ++seen;
        ASSERT_EQ(std::stoi(m[1]), seen) << text;
        EXPECT_GE(std::stoi(m[4]), 0) << text;
        won += m[3] == "won";
        gaveUp += m[3] == "gave up";
        if (seen == 100) rssAt100 = std::stol(m[5]);
        if (seen == attempts) rssAtEnd = std::stol(m[5]);
    }
    ASSERT_EQ(seen, attempts) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    // The randomised bot does give up and does still win.
    EXPECT_GT(gaveUp, 0);
    EXPECT_GT(won, 0);
    std::printf("soak: %d attempts, %d won, %d given up; resident after attempt 100: %ld kB, after attempt %d: %ld kB\n",
                seen, won, gaveUp, rssAt100, attempts, rssAtEnd);
    ASSERT_GT(rssAt100, 0);
    EXPECT_LE(std::labs(rssAtEnd - rssAt100), rssAt100 / 20)
        << "resident memory after attempt 100: " << rssAt100 << " kB, after attempt " << attempts << ": " << rssAtEnd
        << " kB";

    // The summary is what the store holds.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(profile: level (\d+), (-?\d+) coins)"))) << out;
    const auto stored = StoredProgress::Read(data + "/prefs.db");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->integrity, "ok");
    ASSERT_TRUE(stored->profileReads) << stored->profileText;
    EXPECT_EQ(stored->level, std::stoi(m[1]));
    EXPECT_EQ(stored->coins, std::stoi(m[2]));
}

}  // namespace
}  // namespace orrin::test
