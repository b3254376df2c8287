#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Audio/AudioBackend.h"

namespace orrin {

// Plays nothing and remembers what it was asked to play: headless runs, tests,
// and machines without a sound device. Sounds end after their clip's length
// of real time, loops never.
class SilentAudioBackend : public AudioBackend {
public:
    struct PlayRecord {
        uint64_t source = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 0;
        bool loop = false;
        bool oneShot = false;
    };
    struct Voice {
        uint64_t source = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 0;
        bool loop = false;
        bool oneShot = false;
        float remaining = 0;  // seconds
    };

    // The latest plays, oldest first. Only the most recent ones are kept, so a
    // long autoplay run does not grow it without end.
    static constexpr size_t kKeptPlays = 512;

    SilentAudioBackend();
    const char* Name() const override { return "silent"; }
    void PlayOneShot(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume) override;
    void Play(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void SetVolume(uint64_t source, float volume) override;
    void Stop(uint64_t source) override;
    bool IsPlaying(uint64_t source) const override;
    void Pause(bool paused) override { paused_ = paused; }
    void Advance(float unscaledDt) override;

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    int64_t TotalPlays() const { return total_; }
    void ClearPlays() { plays_.clear(); }
    // Sounds still sounding.
    const std::vector<Voice>& Voices() const { return voices_; }
    // The source's own voice, or null.
    const Voice* FindVoice(uint64_t source) const;
    bool IsPaused() const { return paused_; }

private:
    void Record(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop, bool oneShot);

    std::vector<PlayRecord> plays_;
    std::vector<Voice> voices_;
    int64_t total_ = 0;
    bool paused_ = false;
};

}  // namespace orrin
