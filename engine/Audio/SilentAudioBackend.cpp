/*
 * Stands in for a sound device by bookkeeping alone. Each play with a clip goes into a bounded
 * history and, if there is room, into the list of sounding voices. Advance counts the voices down
 * by real time and drops those that have run out. Voices stay in the order they started, which is
 * how the oldest one-shot is found when the list is full.
 */
#include "Audio/SilentAudioBackend.h"

#include <algorithm>

#include "Audio/AudioClip.h"

namespace orrin {

namespace {
// As many sounds at once as the mixer's channels.
constexpr size_t kVoices = 32;
}  // namespace

SilentAudioBackend::SilentAudioBackend() {
    plays_.reserve(kKeptPlays);
    voices_.reserve(kVoices);
}

void SilentAudioBackend::Record(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop,
                                bool oneShot) {
    // Dropping half at once spares shifting the whole list on each play: at 512 records the oldest
    // 256 go, leaving 257 with the new one. total_ still counts them.
    if (plays_.size() == kKeptPlays) plays_.erase(plays_.begin(), plays_.begin() + kKeptPlays / 2);
    plays_.push_back(PlayRecord{source, clip, volume, loop, oneShot});
    ++total_;
}

void SilentAudioBackend::PlayOneShot(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (!clip) return;
    Record(source, clip, volume, false, true);
    // Out of voices: the oldest one-shot gives way, as a mixer channel would.
    if (voices_.size() == kVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        // With every slot held by a source's own voice the new sound is dropped, though it is
        // already recorded as a play.
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    voices_.push_back(Voice{source, clip, volume, false, true, clip->Length()});
}

void SilentAudioBackend::Play(uint64_t source, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return;
    Record(source, clip, volume, loop, false);
    // The source's previous voice goes before the slots are counted, so restarting it does not
    // cost another source's one-shot.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [source](const Voice& v) { return v.source == source && !v.oneShot; }),
                  voices_.end());
    if (voices_.size() == kVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    voices_.push_back(Voice{source, clip, volume, loop, false, clip->Length()});
}

// Touches only the source's own voice; one-shots keep their starting level.
void SilentAudioBackend::SetVolume(uint64_t source, float volume) {
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) v.volume = volume;
}

void SilentAudioBackend::Stop(uint64_t source) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [source](const Voice& v) { return v.source == source; }),
                  voices_.end());
}

bool SilentAudioBackend::IsPlaying(uint64_t source) const { return FindVoice(source) != nullptr; }

const SilentAudioBackend::Voice* SilentAudioBackend::FindVoice(uint64_t source) const {
    for (const Voice& v : voices_)
        if (v.source == source && !v.oneShot) return &v;
    return nullptr;
}

void SilentAudioBackend::Advance(float unscaledDt) {
    // Time spent paused does not count towards a sound's length.
    if (paused_) return;
    // A 1 second clip advanced by 0.4 at a time has 0.6, then 0.2, then -0.2 left, and is removed
    // on the third call.
    for (Voice& v : voices_)
        if (!v.loop) v.remaining -= unscaledDt;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop && v.remaining <= 0; }),
                  voices_.end());
}

}  // namespace orrin
