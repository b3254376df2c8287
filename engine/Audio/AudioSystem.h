#pragma once
#include <memory>
#include <vector>

#include "Audio/AudioBackend.h"
#include "Runtime/Engine.h"

namespace orrin {

class AudioSource;
class SilentAudioBackend;

// The sound server: picks the backend (SDL_mixer in a window, silence when
// headless or when no device opens) and keeps it in step with the sources.
class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    void Update(float dt, float unscaledDt) override;
    // After OnLateUpdate: volumes the game changed this frame reach the backend.
    void LateUpdate(float dt) override;
    void Pause(bool paused) override;
    void Shutdown() override;

    AudioBackend& Backend() { return *backend_; }
    // The silent backend, when that is the one in use (tests read what played).
    SilentAudioBackend* Silent();
    void UseBackend(std::unique_ptr<AudioBackend> backend);

    // One factor over every source: the player's sound switch (0 silences
    // everything, loops included). Sounding voices follow at the end of the
    // frame; one-shots already started end at their old level.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    void Add(AudioSource* source);
    void Remove(AudioSource* source);

private:
    std::shared_ptr<void> audioHeld_;  // SDL's audio after a device that did not open
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    float masterVolume_ = 1;
};

}  // namespace orrin
