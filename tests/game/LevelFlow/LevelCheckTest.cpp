#include <cstdio>
#include <vector>

#include "Gameplay/Scripts/AutoPlayer.h"
#include "Manager/Profile.h"
#include "Scene/SceneManager.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

constexpr int kLevels = 20;

// One level of the shipped gameplay scene, played by the bot from a fresh
// profile with every upgrade at level 0, in a world of its own.
struct OneLevel : GameTest {
    void TestBody() override {}
    AutoPlayer::Attempt Play(int level) {
        Profile::Instance()->SetLevelNumber(level);
        Node* botNode = MakeNode("AutoPlayer");
        engine->Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        engine->Scenes().Load("Gameplay");
        for (int i = 0; i < 60 * 150 && bot->attempts.empty(); ++i) Frame();
        return bot->attempts.empty() ? AutoPlayer::Attempt{} : bot->attempts[0];
    }
};

TEST(LevelCheck, EveryLevelIsWonAtUpgradeZeroAndTheTankShareRises) {
    std::vector<float> share(kLevels + 1, 0.0f);
    for (int level = 1; level <= kLevels; ++level) {
        AutoPlayer::Attempt a;
        {
            OneLevel world;
            a = world.Play(level);
        }
        EXPECT_EQ(a.level, level);
        EXPECT_TRUE(a.win) << "level " << level << (a.outOfWater ? ": out of water" : ": not won");
        EXPECT_LT(a.tankShare, 0.95f) << "level " << level << " leaves no room for a human's detours";
        share[static_cast<size_t>(level)] = a.tankShare;
        std::printf("level %2d: %3.0f%% of the tank, %4.1f s\n", level, static_cast<double>(a.tankShare * 100),
                    static_cast<double>(a.seconds));
    }
    EXPECT_LT(share[1], 0.10f);
    EXPECT_LT(share[2], 0.15f);
    EXPECT_GE(*std::max_element(share.begin(), share.end()), 0.60f);
    // Each chapter of five needs more, on average, than the one before.
    auto chapter = [&](int c) {
        float sum = 0;
        for (int l = c * 5 + 1; l <= c * 5 + 5; ++l) sum += share[static_cast<size_t>(l)];
        return sum / 5;
    };
    for (int c = 1; c < kLevels / 5; ++c) EXPECT_GT(chapter(c), chapter(c - 1)) << "chapter " << c + 1;
}

}  // namespace
}  // namespace orrin::test
