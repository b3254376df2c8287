#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"

namespace orrin {
class AudioClip;
class AudioSource;
}  // namespace orrin

// Plays short effects by name ("win", SFXConst::COLLECT_COIN()): a name is a
// clip path below "Sounds/". Clips load on first use and stay for the run.
// Every request honours the player's sound switch. The manager outlives scene
// loads, so the level-end sound keeps playing through the reload.
class SoundManager : public Singleton<SoundManager> {
public:
    using ClipTable = std::unordered_map<std::string, std::shared_ptr<orrin::AudioClip>>;

    orrin::Ref<orrin::AudioSource> sfxAS;  // every effect plays through it, overlapping
    std::string resourceFolder = "Sounds";
    float VolumeMultiplier = 1.0f;
    std::unique_ptr<ClipTable> dict;  // made on first need
    float volume = 1.0f;              // of the latest request

    void PlaySFX(const std::string& key, float _volume = 1.0f);
    ClipTable& Dict();
    void Serialize();

    void OnCreate() override;

    const char* TypeName() const override { return "SoundManager"; }
    static void Describe(orrin::TypeBuilder<SoundManager>& b);
};
