/*
 * Checks what SoundManager passes to the audio backend, and that the sound names and files behind
 * it are usable. The manager tests run on the silent backend, which records plays and sounding
 * voices, so they can inspect clip, volume and source without a device. Two further suites work
 * without the manager: one samples the SFXConst names until their full set has shown up, the other
 * loads the effect files and measures their samples.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Random.h"
#include "Manager/SFXConst.h"
#include "Manager/SoundManager.h"
#include "ManagerTest.h"
#include "Scene/Resources.h"

namespace orrin::test {
namespace {

class SoundManagerTest : public ManagerTest {
protected:
    // EXPECT is used because gtest's ASSERT can return only from void functions, and this one has
    // to return a reference.
    SilentAudioBackend& Silent() {
        SilentAudioBackend* s = engine->GetSystem<AudioSystem>().Silent();
        EXPECT_NE(s, nullptr) << "headless runs use the silent backend";
        return *s;
    }
    SoundManager* sound = SoundManager::Instance();
};

TEST_F(SoundManagerTest, PlaysThroughItsOwnSourceAtTheRequestedVolume) {
    ASSERT_NE(sound->sfxAS.Get(), nullptr);
    EXPECT_EQ(sound->sfxAS->GetNode(), sound->GetNode());
    sound->PlaySFX("win", 0.5f);
    ASSERT_EQ(Silent().Plays().size(), 1u);
    const auto& play = Silent().Plays()[0];
    EXPECT_EQ(play.clip->Path(), "Sounds/win");
    EXPECT_FLOAT_EQ(play.volume, 0.5f);
    EXPECT_TRUE(play.oneShot);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
}

// The second request names no volume and falls back to VolumeMultiplier, so the recorded volume
// ends at 0.8 rather than the 0.5 of the first. `dict` staying null shows that the clip table is
// not even created while sound is off.
TEST_F(SoundManagerTest, WithSoundOffNothingPlaysAndNothingLoads) {
    Prefs::SetInt("SoundOn", 0);
    sound->VolumeMultiplier = 0.8f;
    sound->PlaySFX("win", 0.5f);
    sound->PlaySFX(SFXConst::COLLECT_COIN());
    EXPECT_TRUE(Silent().Plays().empty());
    EXPECT_EQ(sound->dict, nullptr);
    EXPECT_FLOAT_EQ(sound->volume, 0.8f);  // the request is still recorded
}

TEST_F(SoundManagerTest, AClipLoadsOnceAndIsKeptForTheRun) {
    sound->PlaySFX("lose");
    // Were the manager to load again, it would get a new clip from an emptied cache.
    Resources::ClearCache();
    sound->PlaySFX("lose");
    ASSERT_EQ(Silent().Plays().size(), 2u);
    EXPECT_EQ(Silent().Plays()[0].clip, Silent().Plays()[1].clip);
    EXPECT_EQ(sound->Dict().size(), 1u);
}

// A miss is not remembered in the table, so the second request for the same name looks again and
// reports again.
TEST_F(SoundManagerTest, AMissingClipIsReportedOnEveryRequestAndOthersStillPlay) {
    sound->PlaySFX("trumpet");
    sound->PlaySFX("trumpet");
    sound->PlaySFX("reward");
    EXPECT_EQ(log.Count("Sounds/trumpet not exist"), 2);
    // One line per miss: the loader does not add a second.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(sound->Dict().contains("trumpet"));
    ASSERT_EQ(Silent().Plays().size(), 1u);
    EXPECT_EQ(Silent().Plays()[0].clip->Path(), "Sounds/reward");
}

// The first load only provides a scene to leave. The source sits on the manager's own node, which
// survives the second load, and so the sound goes on.
TEST_F(SoundManagerTest, TheLevelEndSoundKeepsPlayingThroughTheReload) {
    engine->Scenes().Load("Gameplay");
    Frame();
    sound->PlaySFX("win");
    engine->Scenes().Load("Gameplay");
    Frames(2);
    EXPECT_EQ(SoundManager::Instance(), sound);
    // A one-shot ends with its source; this one is still sounding.
    const auto& voices = Silent().Voices();
    // Voices are searched rather than plays, because a recorded play says nothing about whether
    // the sound is still running.
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [&](const SilentAudioBackend::Voice& v) {
        return v.source == sound->sfxAS->SourceId() && v.oneShot && v.clip->Path() == "Sounds/win";
    }));
}

struct NameCase {
    const char* property;
    std::function<std::string()> read;
    std::set<std::string> names;
};

class SFXConstTest : public ::testing::TestWithParam<NameCase> {};

// Comparing whole sets catches both a name that never comes and one that is not listed. If five
// names are equally likely, the chance that 300 reads miss one is about 4 in 10^29, and the fixed
// seed makes the outcome repeatable.
TEST_P(SFXConstTest, EachReadGivesOneOfItsNames) {
    Random::InitState(7);
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) seen.insert(GetParam().read());
    EXPECT_EQ(seen, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SFXConstTest,
    ::testing::Values(NameCase{"PUNCH", SFXConst::PUNCH, {"punch-1", "punch-2", "punch-3"}},
                      NameCase{"HURT", SFXConst::HURT, {"hurt-1", "hurt-2", "hurt-3", "hurt-4", "hurt-5"}},
                      NameCase{"BULLET_HIT", SFXConst::BULLET_HIT, {"impact-6"}},
                      NameCase{"THROW_HIT", SFXConst::THROW_HIT, {"impact-7"}},
                      NameCase{"SHOOT_PISTOL", SFXConst::SHOOT_PISTOL, {"pistol-shot-1"}},
                      NameCase{"SHOOT_HEAVY", SFXConst::SHOOT_HEAVY, {"pistol-shot-2"}},
                      NameCase{"LIGHT_COLLISION", SFXConst::LIGHT_COLLISION, {"punch-4", "punch-5"}},
                      NameCase{"HEAVY_COLLISION", SFXConst::HEAVY_COLLISION, {"punch-8", "punch-9"}},
                      NameCase{"COLLECT_COIN", SFXConst::COLLECT_COIN, {"collect-04"}}),
    [](const auto& info) { return std::string(info.param.property); });

// The loudest 16-bit sample of a PCM WAV file, 0..1; -1 when it is not one.
float Peak(const std::vector<uint8_t>& wav) {
    // WAV numbers are little-endian, so they are put together byte by byte, whatever the host's
    // order or the alignment: bytes 0x10 0x00 give 16. Neither helper checks bounds.
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(wav[at] | (wav[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0) return -1;
    int bits = 0;
    // After the 12-byte header come chunks of a 4-byte tag, a 4-byte size and the content. The
    // condition makes sure that tag and size can be read.
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(&wav[at], "fmt ", 4) == 0) bits = u16(at + 22);
        // The sample width is known only once the "fmt " chunk has been read. Data of another
        // width, or data that comes first, is passed over and the result is -1.
        if (std::memcmp(&wav[at], "data", 4) == 0 && bits == 16) {
            int peak = 0;
            // Bounded by both the chunk's stated size and the end of the file, so a size larger
            // than the file cannot lead past the buffer. Samples are widened to int before abs
            // because 32768 does not fit in 16 bits.
            for (size_t s = at + 8; s + 1 < wav.size() && s < at + 8 + size; s += 2)
                peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(u16(s)))));
            return static_cast<float>(peak) / 32768.0f;
        }
        // Chunks are padded to an even length: one of size 5 takes 8 + 5 + 1 = 14 bytes. Without
        // the padding byte the next tag would be read one byte off.
        at += 8 + size + (size & 1);
    }
    return -1;
}

TEST(SoundEffects, EveryEffectTheGamePlaysIsARealDistinctSound) {
    if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    Resources::ClearCache();
    const char* names[] = {"win",      "lose",    "collect-04",    "hit-08",       "reward",  "punch-1",
                           "punch-2",  "punch-3", "punch-4",       "punch-5",      "punch-8", "punch-9",
                           "hurt-1",   "hurt-2",  "hurt-3",        "hurt-4",       "hurt-5",  "impact-6",
                           "impact-7", "water",   "pistol-shot-1", "pistol-shot-2"};
    // Holds whole file contents, so two names with identical bytes collapse into one entry and the
    // final size falls short of the 22 names.
    std::set<std::vector<uint8_t>> distinct;
    for (const char* name : names) {
        auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 0.05f) << name;
        // 0.1 of full scale is a sample of about 3277. A file that Peak() cannot read gives -1 and
        // fails here too, under the same message.
        EXPECT_GT(Peak(clip->FileBytes()), 0.1f) << name << " is silent";
        distinct.insert(clip->FileBytes());
    }
    EXPECT_EQ(distinct.size(), std::size(names));
}

}  // namespace
}  // namespace orrin::test
