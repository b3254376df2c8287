#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace orrin {

class AudioClip;

// Where sound goes. Sources are named by an id; each has one voice of its own
// (Play) and any number of overlapping one-shots.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    virtual void PlayOneShot(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
    virtual void Play(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    virtual void SetVolume(uint64_t source, float volume) = 0;
    // Stops the source's voice and its one-shots.
    virtual void Stop(uint64_t source) = 0;
    virtual bool IsPlaying(uint64_t source) const = 0;
    virtual void Pause(bool paused) = 0;
    // Real time passing (the silent backend ends sounds by their length).
    virtual void Advance(float /*unscaledDt*/) {}
};

// The SDL_mixer backend, or null with the reason in `error` when no device opens.
// Quitting SDL's audio right after a failed open waits for ALSA's device
// watcher thread to wake (up to a tenth of a second on a machine without a
// sound card); with `quitLater` given, SDL's audio stays up after a failure
// and quits when the last copy of the handle put there goes.
std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& error,
                                               std::shared_ptr<void>* quitLater = nullptr);

}  // namespace orrin
