/*
 * Loads sound clips by resource path and checks what the game and its scene files depend on: that
 * the effects exist, that loading twice gives one shared clip, and that a bad file behaves like a
 * missing one. The last test passes clips through the field traits, which store them as paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Audio/AudioClip.h"
#include "Core/Application.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

class AudioClipTest : public HeadlessTest {};

TEST_F(AudioClipTest, EverySoundTheGamePlaysIsThere) {
    const char* names[] = {"win",      "lose",     "collect-04", "hit-08",        "reward",        "water",
                           "impact-6", "impact-7", "punch-1",    "punch-2",       "punch-3",       "punch-4",
                           "punch-5",  "punch-8",  "punch-9",    "hurt-1",        "hurt-2",        "hurt-3",
                           "hurt-4",   "hurt-5",   "pistol-shot-1", "pistol-shot-2"};
    for (const char* n : names) {
        const std::string path = std::string("Sounds/") + n;
        auto clip = Resources::Load<AudioClip>(path);
        // Stops at the first missing clip, because the lines below dereference it.
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->Path(), path);
        EXPECT_GT(clip->Length(), 0.05f) << path;
        EXPECT_LT(clip->Length(), 3.0f) << path;  // short effects, small files
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AudioClipTest, AClipIsLoadedOnceAndItsLengthComesFromTheFile) {
    auto a = Resources::Load<AudioClip>("Sounds/water");
    auto b = Resources::Load<AudioClip>("Sounds/water");
    ASSERT_NE(a, nullptr);
    // Compares the pointers: both loads must return the same object, not two equal ones.
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a->Length(), 2.0f, 1e-3f);
    EXPECT_EQ(a->Frequency(), 22050);
    EXPECT_EQ(a->Channels(), 1);
}

TEST_F(AudioClipTest, AMissingOrUndecodableWavCountsAsMissing) {
    TempDir assets;
    std::filesystem::create_directories(assets.Path() + "/Sounds");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load. The text begins like a WAV header but holds no sound.
    std::ofstream(assets.Path() + "/Sounds/broken.wav") << "RIFF, but not really";
    // From here on, resource paths resolve inside the temporary folder instead of the game's
    // assets.
    Application::SetDataPath(assets.Path());
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/nothing"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/broken"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Sounds/broken.wav: cannot decode the sound"));
}

TEST_F(AudioClipTest, SceneFieldsNameClipsByResourcePath) {
    std::shared_ptr<AudioClip> clip;
    FieldReadContext ctx;
    // The result of Read tells whether the JSON has the right type, not whether the clip was
    // found. A string naming a missing clip returns true and clears the earlier clip; the number 3
    // returns false.
    ASSERT_TRUE(FieldTraits<std::shared_ptr<AudioClip>>::Read(Json("Sounds/water"), clip, ctx));
    ASSERT_NE(clip, nullptr);
    FieldWriteContext wctx;
    EXPECT_EQ(FieldTraits<std::shared_ptr<AudioClip>>::Write(clip, wctx), Json("Sounds/water"));
    // a missing clip leaves the field empty; the scene still loads
    ASSERT_TRUE(FieldTraits<std::shared_ptr<AudioClip>>::Read(Json("Sounds/gone"), clip, ctx));
    EXPECT_EQ(clip, nullptr);
    EXPECT_FALSE(FieldTraits<std::shared_ptr<AudioClip>>::Read(Json(3), clip, ctx));
}

}  // namespace
}  // namespace orrin::test
