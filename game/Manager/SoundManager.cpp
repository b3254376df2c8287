/*
 * Plays effects by key through one audio source, loading each clip on its first request and
 * caching it in a table. PlaySFX checks the player's sound setting before it touches the table or
 * the loader, so a muted game loads nothing.
 */
#include "Manager/SoundManager.h"

#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Manager/UserSettings.h"
#include "Scene/Resources.h"

void SoundManager::Describe(orrin::TypeBuilder<SoundManager>& b) {
    b.Field("sfxAS", &SoundManager::sfxAS)
        .Field("resourceFolder", &SoundManager::resourceFolder)
        .Field("VolumeMultiplier", &SoundManager::VolumeMultiplier);
}

void SoundManager::OnCreate() {
    // A source already assigned is kept; otherwise one on the same node is used, or added.
    if (sfxAS) return;
    orrin::AudioSource* source = GetNode()->GetComponent<orrin::AudioSource>();
    if (!source) {
        source = GetNode()->AddComponent<orrin::AudioSource>();
        source->playOnAwake = false;
    }
    sfxAS.Reset(source);
}

void SoundManager::Serialize() {
    if (!dict) dict = std::make_unique<ClipTable>();
}

SoundManager::ClipTable& SoundManager::Dict() {
    // Creates the table if needed, so the dereference below never meets null.
    Serialize();
    return *dict;
}

void SoundManager::PlaySFX(const std::string& key, float _volume) {
    // Stored before the sound switch is checked, so it changes even for a muted request. A
    // multiplier of 0.5 and a request of 0.8 give 0.4.
    volume = VolumeMultiplier * _volume;
    UserSettings* settings = UserSettings::Instance();
    if (!settings || !settings->SoundOn()) return;
    ClipTable& clips = Dict();
    auto it = clips.find(key);
    if (it == clips.end()) {
        const std::string path = resourceFolder + "/" + key;
        std::shared_ptr<orrin::AudioClip> clip = orrin::Resources::TryLoad<orrin::AudioClip>(path);
        if (!clip) {
            // The one line for a miss (the loader keeps quiet); misses are
            // not remembered, so the next request asks again.
            orrin::Log::Error(path + " not exist", this);
            return;
        }
        // Both paths leave the iterator on the cached clip.
        it = clips.emplace(key, std::move(clip)).first;
    }
    if (orrin::AudioSource* source = sfxAS.Get()) source->PlayOneShot(it->second, volume);
}
