// The game killed without warning (a phone's task killer, a pulled plug) at
// random moments of play, again and again on one data folder: the store stays
// a healthy database, the profile always reads, the level never goes back and
// the coins never go below zero.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "game/Reliability/RunGame.h"
#include "game/Reliability/StoredProgress.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEST(KillTest, FiftyKillsAtRandomMomentsLeaveAHealthyStoreAndProgressThatNeverGoesBack) {
    // FF_KILL_SEED replays one run's moments.
    const unsigned seed = std::getenv("FF_KILL_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("FF_KILL_SEED")))
                                                      : 20261225u;
    std::mt19937 rng(seed);
    // From the start of the process: some land while it loads and opens the
    // store, most while the bot plays and the profile is being saved.
    std::uniform_int_distribution<int> moment(30, 1500);
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    const std::string db = data + "/prefs.db";
    const auto deadline = Clock::now() + std::chrono::minutes(8);

    int32_t lastLevel = 0;
    bool profileSeen = false;
    bool played = false;  // some attempt was paid out between two kills
    for (int round = 0; round < 50; ++round) {
        ASSERT_LT(Clock::now(), deadline) << "the kill rounds ran out of time at round " << round;
        const int ms = moment(rng);
        {
            RunGame game({"--headless", "--autoplay", "100000", "--seed", std::to_string(round), "--data-dir", data},
                         dir.Path() + "/out.txt", dir.Path() + "/err.txt");
            ASSERT_TRUE(game.Started());
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            game.Kill(SIGKILL);
            const int status = game.Wait();
            // One that ended by itself before the kill is a fault of its own.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "round " << round << " ended before the kill:\n" << ReadFile(dir.Path() + "/err.txt");
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(ms) + " ms (seed " +
                     std::to_string(seed) + ")");
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(data, ec))
            ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                << "the store was found damaged and moved aside: " << entry.path();
        if (!fs::exists(db)) {
            ASSERT_FALSE(profileSeen) << "the store file is gone";
            continue;
        }
        const auto stored = StoredProgress::Read(db);
        ASSERT_TRUE(stored.has_value()) << "the store does not open";
        ASSERT_EQ(stored->integrity, "ok");
        if (!stored->hasProfile) {
            ASSERT_FALSE(profileSeen) << "the stored profile is gone";
            continue;
        }
        profileSeen = true;
        ASSERT_TRUE(stored->profileReads) << stored->profileText;
        EXPECT_GE(stored->level, lastLevel) << stored->profileText;
        EXPECT_GE(stored->coins, 0) << stored->profileText;
        lastLevel = stored->level;
        played = played || stored->coins > 0 || stored->level > 1;
    }
    ASSERT_TRUE(profileSeen) << "no kill came late enough to find a saved profile";
    EXPECT_TRUE(played) << "no kill came after an attempt had ended: the kills never met a save";

    // After all that the game starts on the same folder and plays on from
    // where the store says it was.
    RunGame game({"--headless", "--autoplay", "1", "--seed", "1", "--data-dir", data}, dir.Path() + "/out.txt",
                 dir.Path() + "/err.txt");
    const int status = game.Wait();
    const std::string out = ReadFile(dir.Path() + "/out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << ReadFile(dir.Path() + "/err.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(profile: level (\d+), (-?\d+) coins)"))) << out;
    EXPECT_GE(std::stoi(m[1]), lastLevel);
    EXPECT_GE(std::stoi(m[2]), 0);
}

}  // namespace
}  // namespace orrin::test
