#include "Audio/AudioSystem.h"

#include <algorithm>

#include "Audio/AudioSource.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Math.h"

namespace orrin {

AudioSystem::AudioSystem() {
    sources_.reserve(32);
    if (!Application::IsHeadless()) {
        std::string error;
        // Without a device SDL's audio stays up until the sound system ends:
        // letting it go waits on ALSA, after the game rather than before its first frame.
        backend_ = OpenMixerBackend(error, &audioHeld_);
        // Machines without a sound card (CI, a server under Xvfb) still run the game.
        if (!backend_) Log::Warning("Audio: no sound device (" + error + "), playing silently");
    }
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

SilentAudioBackend* AudioSystem::Silent() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend) backend_ = std::move(backend);
}

void AudioSystem::Update(float, float unscaledDt) { backend_->Advance(unscaledDt); }

void AudioSystem::LateUpdate(float) {
    for (AudioSource* s : sources_) s->SyncVolume();
}

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = Math::Clamp01(volume); }

void AudioSystem::Pause(bool paused) { backend_->Pause(paused); }

void AudioSystem::Shutdown() {
    for (AudioSource* s : sources_) backend_->Stop(s->SourceId());
}

void AudioSystem::Add(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace orrin
