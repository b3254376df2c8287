#pragma once
#include <memory>

#include "Audio/AudioClip.h"
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

namespace orrin {

// Plays sounds from its node: its own clip (looping or not) and one-shots
// that overlap. Volume changes take effect at the end of the frame.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = true;

    static void Describe(TypeBuilder<AudioSource>& b);
    const char* TypeName() const override { return "AudioSource"; }

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    // `clip` once, at this source's volume times `volumeScale`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

    uint64_t SourceId() const { return GetId(); }
    // What the back end was last told, the master volume included.
    float SentVolume() const { return sentVolume_; }
    void SyncVolume();

private:
    float sentVolume_ = -1;
};

}  // namespace orrin
