/*
 * Plays sounds through AudioSource components on the silent backend, which records plays and keeps
 * running voices without a device. Tests build a source on its own node, play or loop a clip,
 * advance time, then look at two records: voices, which end with their clip or source, and plays,
 * which stay listed after the sound is over. Volume is followed from the source through the
 * one-shot scale and the master volume to the value the backend receives.
 */
#include <gtest/gtest.h>

#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

class AudioSourceTest : public HeadlessTest {
protected:
    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and so work only in
    // void functions.
    SilentAudioBackend& Silent() {
        SilentAudioBackend* s = engine->GetSystem<AudioSystem>().Silent();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The node is inactive while setup runs, so clip, loop and volume are in place before
    // activation, which may start the sound. Set later, they would miss that start.
    AudioSource* MakeSource(const char* name, const std::function<void(AudioSource&)>& setup = {}) {
        Node* node = MakeNode(name);
        node->SetActive(false);
        auto* source = node->AddComponent<AudioSource>();
        // An empty std::function must not be called; it would throw.
        if (setup) setup(*source);
        node->SetActive(true);
        return source;
    }
};

struct OneShotCase {
    float sourceVolume;
    float volumeScale;
    float played;
};

// Shows a failing case as "0.8 x 0.5".
void PrintTo(const OneShotCase& c, std::ostream* os) { *os << c.sourceVolume << " x " << c.volumeScale; }

class OneShotVolumes : public AudioSourceTest, public ::testing::WithParamInterface<OneShotCase> {};

// The product is held between 0 and 1: 0.8 times 0.5 plays at 0.4, a scale of 3 plays at 1 and a
// scale of -1 at 0.
TEST_P(OneShotVolumes, AreTheSourceVolumeTimesTheScale) {
    const OneShotCase& c = GetParam();
    auto win = Resources::Load<AudioClip>("Sounds/win");
    ASSERT_NE(win, nullptr);
    auto* sfx = MakeSource("SoundManager", [&](AudioSource& s) { s.volume = c.sourceVolume; });
    sfx->PlayOneShot(win, c.volumeScale);
    // Must stop here on failure, since the next line takes the first element.
    ASSERT_EQ(Silent().Plays().size(), 1u);
    const auto& play = Silent().Plays()[0];
    EXPECT_EQ(play.clip->Path(), "Sounds/win");
    EXPECT_TRUE(play.oneShot);
    EXPECT_FALSE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, c.played);
    EXPECT_EQ(play.source, sfx->SourceId());
}

INSTANTIATE_TEST_SUITE_P(Volumes, OneShotVolumes,
                         ::testing::Values(OneShotCase{1, 1, 1}, OneShotCase{1, 0.5f, 0.5f}, OneShotCase{0.8f, 0.5f, 0.4f},
                                           OneShotCase{1, 3, 1},  // never louder than full
                                           OneShotCase{1, -1, 0}));

TEST_F(AudioSourceTest, OneShotsOverlapAndEndWithTheirClip) {
    auto coin = Resources::Load<AudioClip>("Sounds/collect-04");
    ASSERT_NE(coin, nullptr);
    auto* sfx = MakeSource("SoundManager");
    sfx->PlayOneShot(coin);
    Frame(0.1f);
    sfx->PlayOneShot(coin);
    EXPECT_EQ(Silent().Voices().size(), 2u);
    // The first coin is now 0.05 s past its end and the second, started 0.1 s later, still has
    // 0.05 s to go. Another 0.2 s ends that one too.
    RunFor(coin->Length() - 0.05f, 0.01f);
    EXPECT_EQ(Silent().Voices().size(), 1u);
    RunFor(0.2f, 0.01f);
    EXPECT_TRUE(Silent().Voices().empty());
    EXPECT_EQ(Silent().TotalPlays(), 2);
}

TEST_F(AudioSourceTest, ALoopingClipPlaysFromTheStartAndFollowsItsVolume) {
    auto* nozzle = MakeSource("Nozzle", [](AudioSource& s) {
        s.clip = Resources::Load<AudioClip>("Sounds/water");
        s.loop = true;
        s.volume = 0.05f;
    });
    ASSERT_NE(nozzle->clip, nullptr);
    // No Play call was needed: activating the node started the loop.
    const auto* voice = Silent().FindVoice(nozzle->SourceId());
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->loop);
    EXPECT_FLOAT_EQ(voice->volume, 0.05f);
    // the stream comes out: the game raises the volume during its update
    nozzle->volume = 0.3f;
    // A changed volume reaches the sounding voice in the course of a frame.
    Frame();
    EXPECT_FLOAT_EQ(Silent().FindVoice(nozzle->SourceId())->volume, 0.3f);
    RunFor(10);  // far beyond the clip's 2 s
    EXPECT_TRUE(nozzle->IsPlaying());
    // Going round the loop is not a new play, so five passes still leave one record.
    ASSERT_EQ(Silent().Plays().size(), 1u);
    EXPECT_TRUE(Silent().Plays()[0].loop);
}

TEST_F(AudioSourceTest, SoundsEndWithTheirSourceButNotWithOthers) {
    auto lose = Resources::Load<AudioClip>("Sounds/lose");
    auto* keeper = MakeSource("SoundManager");
    auto* level = MakeSource("LevelSpeaker");
    keeper->PlayOneShot(lose);
    level->PlayOneShot(lose);
    // Both sources play the same clip, so the voice that is left has to be told apart by its
    // source id. The frame after Destroy lets the removal take effect.
    Destroy(level->GetNode());
    Frame();
    ASSERT_EQ(Silent().Voices().size(), 1u);
    EXPECT_EQ(Silent().Voices()[0].source, keeper->SourceId());
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlay) {
    auto win = Resources::Load<AudioClip>("Sounds/win");
    auto* sfx = MakeSource("SoundManager");
    // Disabled after activation, so it is the call to PlayOneShot that is refused and logged.
    sfx->SetEnabled(false);
    sfx->PlayOneShot(win);
    EXPECT_EQ(Silent().TotalPlays(), 0);
    EXPECT_TRUE(log.ContainsSubstring("is disabled and cannot play"));
}

TEST_F(AudioSourceTest, TheRecordOfPlaysStaysBounded) {
    auto punch = Resources::Load<AudioClip>("Sounds/punch-1");
    auto* sfx = MakeSource("SoundManager");
    for (int i = 0; i < 2000; ++i) sfx->PlayOneShot(punch);
    // The list keeps at most kKeptPlays entries while the total goes on counting, so exact counts
    // over long runs should use TotalPlays.
    EXPECT_LE(Silent().Plays().size(), SilentAudioBackend::kKeptPlays);
    EXPECT_EQ(Silent().TotalPlays(), 2000);
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// The master volume is the player's sound switch: silenced, a loop that is
// sounding drops to nothing by the end of the frame and new sounds start
// silent; raised again, the loop comes back at its own level.
TEST_F(AudioSourceTest, TheMasterVolumeScalesLoopsAndNewSoundsAtOnce) {
    auto win = Resources::Load<AudioClip>("Sounds/win");
    ASSERT_NE(win, nullptr);
    AudioSystem& audio = engine->GetSystem<AudioSystem>();
    auto* loop = MakeSource("Water", [&](AudioSource& s) {
        s.clip = win;
        s.loop = true;
        s.volume = 0.4f;
    });
    // This source is only for one-shots; with nothing starting on activation, the plays it adds
    // are the ones made below.
    auto* sfx = MakeSource("SoundManager", [](AudioSource& s) { s.playOnAwake = false; });
    ASSERT_NE(Silent().FindVoice(loop->SourceId()), nullptr);
    EXPECT_FLOAT_EQ(Silent().FindVoice(loop->SourceId())->volume, 0.4f);

    audio.SetMasterVolume(0);
    // The loop's voice takes the new master volume during the frame. The one-shot below needs no
    // frame, as its volume is worked out when it starts.
    Frame();
    ASSERT_NE(Silent().FindVoice(loop->SourceId()), nullptr) << "the loop keeps its place, silent";
    EXPECT_FLOAT_EQ(Silent().FindVoice(loop->SourceId())->volume, 0.0f);
    sfx->PlayOneShot(win, 1);
    EXPECT_FLOAT_EQ(Silent().Plays().back().volume, 0.0f);

    audio.SetMasterVolume(1);
    Frame();
    // The source's own 0.4 was kept apart from the master volume, so it returns unchanged instead
    // of staying at 0.
    EXPECT_FLOAT_EQ(Silent().FindVoice(loop->SourceId())->volume, 0.4f);
    sfx->PlayOneShot(win, 0.5f);
    EXPECT_FLOAT_EQ(Silent().Plays().back().volume, 0.5f);

    // Out of range is held to it.
    audio.SetMasterVolume(7);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.0f);
}

}  // namespace
}  // namespace orrin::test
