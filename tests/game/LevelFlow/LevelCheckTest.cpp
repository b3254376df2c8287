#include <algorithm>
#include <cstdio>
#include <vector>

#include "Gameplay/Scripts/AutoPlayer.h"
#include "Manager/Profile.h"
#include "Scene/SceneManager.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

constexpr int kLevels = 60;
constexpr int kTeachingLevels = 9;  // won without an upgrade, a little more each
constexpr int kFirstSteps = 6;      // a first-time player's first few minutes

// One level of the shipped gameplay scene, played by the bot from a fresh
// profile with every upgrade at level 0, in a world of its own.
struct OneLevel : GameTest {
    void TestBody() override {}
    AutoPlayer::Attempt Play(int level, float& timeout) {
        Profile::Instance()->SetLevelNumber(level);
        Node* botNode = MakeNode("AutoPlayer");
        engine->Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        timeout = bot->attemptTimeout;
        engine->Scenes().Load("Gameplay");
        for (int i = 0; i < 60 * 150 && bot->attempts.empty(); ++i) Frame();
        return bot->attempts.empty() ? AutoPlayer::Attempt{} : bot->attempts[0];
    }
};

// The bot at upgrade level 0 on every level: the teaching levels are won,
// short, and take more of the tank chapter by chapter; later a growing share
// is lost (the upgrades matter there; the balance run shows a player who
// buys them wins). A level won at 0 leaves room for a human's detours, and a
// level lost at 0 is lost honestly: the tank ran dry, or nothing was left in
// reach, never the bot's stall timeout.
TEST(LevelCheck, TeachingLevelsAreWonAtUpgradeZeroAndLaterOnesAskForUpgrades) {
    std::vector<AutoPlayer::Attempt> at(kLevels + 1);
    for (int level = 1; level <= kLevels; ++level) {
        AutoPlayer::Attempt a;
        float timeout = 0;
        {
            OneLevel world;
            a = world.Play(level, timeout);
        }
        at[static_cast<size_t>(level)] = a;
        EXPECT_EQ(a.level, level);
        EXPECT_LT(a.seconds, timeout - 1.0f) << "level " << level << ": the bot stalled";
        if (a.win) {
            EXPECT_LT(a.tankShare, 0.95f) << "level " << level << " leaves no room for a human's detours";
        }
        std::printf("level %2d: %-12s %3.0f%% of the tank, %4.1f s\n", level,
                    a.win ? "won" : a.outOfWater ? "out of water" : "gave up", static_cast<double>(a.tankShare * 100),
                    static_cast<double>(a.seconds));
    }
    for (int level = 1; level <= kTeachingLevels; ++level)
        EXPECT_TRUE(at[static_cast<size_t>(level)].win) << "teaching level " << level;
    for (int level = 1; level <= kFirstSteps; ++level)
        EXPECT_LT(at[static_cast<size_t>(level)].seconds, 15.0f) << "level " << level << " is long for a first go";
    EXPECT_LT(at[1].tankShare, 0.10f);
    EXPECT_LT(at[2].tankShare, 0.15f);
    auto share = [&](int from, int to) {
        float sum = 0;
        for (int l = from; l <= to; ++l) sum += at[static_cast<size_t>(l)].tankShare;
        return sum / static_cast<float>(to - from + 1);
    };
    EXPECT_GT(share(6, 9), share(1, 5)) << "the second chapter asks for more water than the first";

    // From level 10 on, at least a third lost without upgrades, and more in
    // the second half than in the first.
    int lost = 0, lostEarly = 0, lostLate = 0;
    for (int level = kTeachingLevels + 1; level <= kLevels; ++level) {
        if (at[static_cast<size_t>(level)].win) continue;
        ++lost;
        (level <= 35 ? lostEarly : lostLate) += 1;
    }
    EXPECT_GE(lost * 3, kLevels - kTeachingLevels) << lost << " levels lost at upgrade level 0 from level 10 on";
    EXPECT_GE(lostLate, lostEarly);
}

}  // namespace
}  // namespace orrin::test
