#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Application.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// Window mode with a chosen SDL audio driver, restored afterwards.
class WindowAudio : public HeadlessTest {
protected:
    void UseDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("SDL_AUDIODRIVER", driver, 1);
        Application::SetHeadless(false);
    }
    ~WindowAudio() override {
        if (saved_) setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        Application::SetHeadless(true);
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(WindowAudio, HeadlessRunsAreSilent) {
    Application::SetHeadless(true);
    EXPECT_NE(engine->GetSystem<AudioSystem>().Silent(), nullptr);
}

TEST_F(WindowAudio, FallsBackToSilenceWhenNoDeviceOpens) {
    UseDriver("no-such-driver");
    AudioSystem& audio = engine->GetSystem<AudioSystem>();
    ASSERT_NE(audio.Silent(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Audio: no sound device ("));
    // and the game's calls still work
    Node* node = MakeNode("SoundManager");
    auto* source = node->AddComponent<AudioSource>();
    source->PlayOneShot(Resources::Load<AudioClip>("Sounds/win"));
    EXPECT_EQ(audio.Silent()->TotalPlays(), 1);
}

// SDL's disk driver starts, but its device cannot open into a missing
// folder: SDL's audio stays up while the silent stand-in plays and goes with
// the sound system, so quitting it (a wait on some drivers) is not paid
// before the first frame.
TEST_F(WindowAudio, ADeviceThatDoesNotOpenLeavesSdlAudioUpUntilTheSoundSystemEnds) {
    const char* oldFile = std::getenv("SDL_DISKAUDIOFILE");
    const std::optional<std::string> savedFile = oldFile ? std::optional<std::string>(oldFile) : std::nullopt;
    setenv("SDL_DISKAUDIOFILE", "/no/such/folder/sound.raw", 1);
    UseDriver("disk");
    {
        AudioSystem audio;
        ASSERT_NE(audio.Silent(), nullptr) << "the disk device opened after all";
        EXPECT_TRUE(log.ContainsSubstring("Audio: no sound device ("));
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio outlived the sound system";
    if (savedFile)
        setenv("SDL_DISKAUDIOFILE", savedFile->c_str(), 1);
    else
        unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(WindowAudio, TheMixerPlaysOneShotsAndLoopsOnADevice) {
    UseDriver("dummy");  // a device that consumes sound without hardware
    AudioSystem& audio = engine->GetSystem<AudioSystem>();
    ASSERT_EQ(audio.Silent(), nullptr) << "the mixer did not open on SDL's dummy driver";
    EXPECT_STREQ(audio.Backend().Name(), "SDL_mixer");
    Node* node = MakeNode("Nozzle");
    node->SetActive(false);
    auto* source = node->AddComponent<AudioSource>();
    source->clip = Resources::Load<AudioClip>("Sounds/water");
    source->loop = true;
    node->SetActive(true);
    source->PlayOneShot(Resources::Load<AudioClip>("Sounds/hit-08"), 0.5f);
    source->volume = 0.3f;
    Frames(3);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace orrin::test
