/*
 * Connects a component to the current engine's AudioSystem and its backend. Enabling registers the
 * source, so that the system calls SyncVolume on it at the end of each frame; disabling silences
 * and unregisters it. Play and PlayOneShot pass the backend a volume with the master volume
 * already multiplied in. The backend knows the source only by its id.
 */
#include "Audio/AudioSource.h"

#include <algorithm>

#include "Audio/AudioSystem.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Runtime/Engine.h"

namespace orrin {

namespace {

// Null when no engine is current; callers then do nothing.
AudioSystem* System() {
    Engine* e = Engine::Current();
    return e ? &e->GetSystem<AudioSystem>() : nullptr;
}

}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip);
    b.Field("volume", &AudioSource::volume);
    b.Field("loop", &AudioSource::loop);
    b.Field("playOnAwake", &AudioSource::playOnAwake);
    b.Method("Play", &AudioSource::Play);
    b.Method("Stop", &AudioSource::Stop);
}

void AudioSource::OnEnable() {
    if (AudioSystem* sys = System()) sys->Add(this);
    // Runs on every enable, not just the first, so a source switched off and on starts its clip
    // again.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    AudioSystem* sys = System();
    if (!sys) return;
    // One-shots end with their source; a manager that must outlast a scene
    // keeps its source on a node that survives scene loads.
    sys->Backend().Stop(SourceId());
    sys->Remove(this);
}

void AudioSource::Play() {
    AudioSystem* sys = System();
    if (!sys || !clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + NodeName() + "' is disabled and cannot play", this);
        return;
    }
    // Remembering the level sent lets SyncVolume stay quiet until something changes. Volume 0.5
    // under a master of 0.5 sends 0.25.
    sentVolume_ = Math::Clamp01(volume) * sys->MasterVolume();
    sys->Backend().Play(SourceId(), clip, sentVolume_, loop);
}

void AudioSource::Stop() {
    // Ends the one-shots too, as the backend's Stop covers everything the source started.
    if (AudioSystem* sys = System()) sys->Backend().Stop(SourceId());
}

bool AudioSource::IsPlaying() const {
    Engine* e = Engine::Current();
    AudioSystem* sys = e ? e->FindSystem<AudioSystem>() : nullptr;
    return sys && sys->Backend().IsPlaying(SourceId());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys) return;
    if (!oneShot) {
        Log::Warning("AudioSource on '" + NodeName() + "': PlayOneShot without a clip", this);
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + NodeName() + "' is disabled and cannot play", this);
        return;
    }
    // The clamp comes before the master volume, so a large scale cannot outweigh it: volume 0.5
    // and scale 3 give 1, then times a master of 0.5 give 0.5. A negative scale counts as 0.
    sys->Backend().PlayOneShot(SourceId(), oneShot,
                               Math::Clamp01(volume * std::max(0.0f, volumeScale)) * sys->MasterVolume());
}

void AudioSource::SyncVolume() {
    AudioSystem* sys = System();
    if (!sys) return;
    const float v = Math::Clamp01(volume) * sys->MasterVolume();
    // The stored level starts at -1, which no clamped volume equals, so a source that has not
    // played yet still sends its first level.
    if (v == sentVolume_) return;
    sentVolume_ = v;
    sys->Backend().SetVolume(SourceId(), v);
}

}  // namespace orrin
