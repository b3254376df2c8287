// A level's end as the bot plays the shipped gameplay scene: the payout, the
// profile and the missions written to the store, its copy, the coin counter,
// the result card opening and staying up over the next warm-up. Once a first
// end of each kind (won, given up) has warmed what it uses, the frames of
// the next ones allocate nothing.
#include <gtest/gtest.h>

#include "Core/World.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/GameState.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/ResultCard.h"
#include "Manager/Profile.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "engine/Render/AllocationCounter.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

struct EndFrames {
    long allocations = 0;
    int endFrames = 0;   // the level is over, its scene not reloaded yet
    int cardFrames = 0;  // the next attempt's warm-up under the card, after its first frame
};

class LevelEndAllocations : public GameTest {
protected:
    void SetUp() override {
        Profile::Instance()->SetLevelNumber(1);
        Node* botNode = MakeNode("AutoPlayer");
        engine->Scenes().MarkPersistent(botNode);
        bot = botNode->AddComponent<AutoPlayer>();
        engine->Scenes().Load("Gameplay");
        Frame();
    }

    ResultCard* Card() {
        for (ResultCard* c : world().FindObjectsOf<ResultCard>(true))
            if (!c->IsDestroying()) return c;
        return nullptr;
    }

    // Plays the next attempt to its end and on until the card is down again,
    // counting the allocations of the end's frames and the card's.
    EndFrames PlayOne() {
        EndFrames out;
        const size_t before = bot->attempts.size();
        int afterReload = 0;  // the frame that builds the next level and its first frame may allocate
        bool ended = false;
        for (int i = 0; i < 60 * 150; ++i) {
            // The reloaded level's Gameplay may sit where the last one was:
            // ids are never reused.
            const uint64_t was = Gameplay::Instance ? Gameplay::Instance->GetId() : 0;
            StartCountingAllocations();
            Frame();
            const long made = StopCountingAllocations();
            Gameplay* now = Gameplay::Instance;
            if ((now ? now->GetId() : 0) != was) {
                afterReload = 2;
            }
            if (afterReload > 0) {
                --afterReload;
                continue;
            }
            ResultCard* card = Card();
            if (now && now->State == GameState::End) {
                ended = true;
                out.allocations += made;
                ++out.endFrames;
            } else if (ended && card && card->Showing()) {
                out.allocations += made;
                ++out.cardFrames;
            } else if (ended && bot->attempts.size() > before) {
                return out;
            }
        }
        ADD_FAILURE() << "the attempt did not end";
        return out;
    }

    AutoPlayer* bot = nullptr;
};

TEST_F(LevelEndAllocations, EndsAfterTheFirstOfTheirKindAllocateNothing) {
    PlayOne();  // a win: what every end uses is made
    bot->attemptTimeout = 2.0f;
    PlayOne();  // given up: the loss's own sound and looks
    ASSERT_EQ(bot->attempts.size(), 2u);
    ASSERT_TRUE(bot->attempts[0].win);
    ASSERT_FALSE(bot->attempts[1].win);

    struct Case {
        const char* kind;
        float timeout;
        bool win;
    };
    const Case cases[] = {{"won", 120.0f, true}, {"given up", 2.0f, false}};
    for (const Case& c : cases) {
        bot->attemptTimeout = c.timeout;
        const int32_t coins = Profile::Instance()->Coins();
        const EndFrames end = PlayOne();
        ASSERT_EQ(bot->attempts.back().win, c.win) << c.kind;
        EXPECT_EQ(end.allocations, 0)
            << c.kind << ": " << end.endFrames << " end frames, " << end.cardFrames << " card frames";
        // And the end did all of its work this time too.
        EXPECT_GE(end.endFrames, 1) << c.kind;
        EXPECT_GT(end.cardFrames, 60) << c.kind << ": the card did not stay up";
        EXPECT_EQ(Profile::Instance()->Coins(), coins + bot->attempts.back().earned) << c.kind;
    }
    EXPECT_GT(bot->attempts[2].earned, 0);
    // The store and its copy hold the profile as it is in memory.
    const std::string text = Prefs::GetString(Profile::SAVE_NAME);
    UserData stored;
    ASSERT_TRUE(JsonRecord::Read(text, stored)) << text;
    EXPECT_EQ(stored.coins, Profile::Instance()->Coins());
    EXPECT_EQ(stored.level, Profile::Instance()->LevelNumber());
    EXPECT_EQ(text, JsonRecord::ToJson(Profile::Instance()->data).dump());
    EXPECT_EQ(Prefs::GetBackupString(Profile::SAVE_NAME).value_or(""), text);
}

}  // namespace
}  // namespace orrin::test
