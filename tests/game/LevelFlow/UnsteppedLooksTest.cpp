// A run that draws nothing leaves what only shows on screen unstepped (the
// particles, the points the hose is drawn along): the bot's attempt must play
// frame for frame as it does with them stepped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/Application.h"
#include "Core/Random.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Kits/Rope.h"
#include "Manager/Profile.h"
#include "Particles/ParticleServer.h"
#include "Particles/ParticleSystem.h"
#include "Scene/Resources.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

struct Played {
    AutoPlayer::Attempt attempt;
    std::vector<Vec3> trace;     // the firefighter's position after every frame of the attempt
    std::vector<float> stretch;  // the hose's, which its leash works from
    float nextRandom = 0;        // the game's random stream after the attempt
    bool particlesRan = false;
    bool ropeMoved = false;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class UnsteppedLooks : public GameTest {
protected:
    // One attempt of level 2 by the bot from a fresh profile, store and engine.
    Played PlayOnce(bool looks) {
        engine.reset();
        Prefs::Close();
        Resources::ClearCache();
        TempDir data;
        Application::ResetForTests();
        Application::SetHeadless(true);
        Application::SetPersistentDataPath(data.Path());
        Application::SetLooksStepped(looks);
        Random::InitState(12345);
        clock.Set(0);
        engine = std::make_unique<Engine>();
        Profile::Instance()->SetLevelNumber(2);
        Node* botNode = MakeNode("AutoPlayer");
        engine->Scenes().MarkPersistent(botNode);
        auto* bot = botNode->AddComponent<AutoPlayer>();
        engine->Scenes().Load("Gameplay");
        Played out;
        std::vector<Vec3> laid;
        for (int i = 0; i < 60 * 150 && bot->attempts.empty(); ++i) {
            Frame();
            Gameplay* g = Gameplay::Instance;
            if (!g || !g->player) continue;
            out.trace.push_back(g->player->GetNode()->Position());
            if (Rope* rope = g->player->rope.Get()) {
                out.stretch.push_back(rope->Stretch());
                if (laid.empty())
                    laid = rope->Points();
                else if (laid.size() == rope->Points().size() && laid != rope->Points())
                    out.ropeMoved = true;
            }
            if (auto* server = engine->FindSystem<ParticleServer>())
                for (ParticleSystem* p : server->Systems()) out.particlesRan |= p->PlaybackTime() > 0;
        }
        EXPECT_EQ(bot->attempts.size(), 1u) << "the attempt did not end";
        if (!bot->attempts.empty()) out.attempt = bot->attempts.front();
        out.nextRandom = Random::Value();
        engine.reset();
        Prefs::Close();
        Application::SetLooksStepped(true);
        return out;
    }
};

TEST_F(UnsteppedLooks, AnAttemptPlaysFrameForFrameAsWithItsLooksStepped) {
    // A first attempt warms what the process keeps from one engine to the
    // next (some of it draws on the random stream once), so the two compared
    // start alike.
    PlayOnce(true);
    const Played unseen = PlayOnce(false);
    const Played drawn = PlayOnce(true);
    // The switch does what it says, both ways.
    EXPECT_TRUE(drawn.particlesRan);
    EXPECT_TRUE(drawn.ropeMoved);
    EXPECT_FALSE(unseen.particlesRan);
    EXPECT_FALSE(unseen.ropeMoved);

    EXPECT_EQ(unseen.attempt.level, drawn.attempt.level);
    EXPECT_EQ(unseen.attempt.win, drawn.attempt.win);
    EXPECT_EQ(unseen.attempt.outOfWater, drawn.attempt.outOfWater);
    EXPECT_EQ(unseen.attempt.earned, drawn.attempt.earned);
    EXPECT_TRUE(SameBits(unseen.attempt.seconds, drawn.attempt.seconds))
        << unseen.attempt.seconds << " against " << drawn.attempt.seconds;
    EXPECT_TRUE(SameBits(unseen.attempt.tankShare, drawn.attempt.tankShare));
    EXPECT_GT(drawn.attempt.earned, 0);
    EXPECT_TRUE(SameBits(unseen.nextRandom, drawn.nextRandom))
        << "the looks drew on the game's random stream";
    ASSERT_EQ(unseen.trace.size(), drawn.trace.size());
    ASSERT_GT(drawn.trace.size(), 60u);
    for (size_t i = 0; i < drawn.trace.size(); ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(SameBits(unseen.trace[i][c], drawn.trace[i][c])) << "frame " << i;
    ASSERT_EQ(unseen.stretch.size(), drawn.stretch.size());
    for (size_t i = 0; i < drawn.stretch.size(); ++i)
        ASSERT_TRUE(SameBits(unseen.stretch[i], drawn.stretch[i])) << "frame " << i;
}

}  // namespace
}  // namespace orrin::test
