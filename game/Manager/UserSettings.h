#pragma once
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"

// The player's switches, each its own key of the store, read and written on
// every access.
class UserSettings : public Singleton<UserSettings> {
public:
    bool SoundOn() const;
    void SetSoundOn(bool on);
    bool MusicOn() const;
    void SetMusicOn(bool on);
    bool VibrateOn() const;
    void SetVibrateOn(bool on);
    float LevelListPosition() const;
    void SetLevelListPosition(float position);

    const char* TypeName() const override { return "UserSettings"; }
    static void Describe(orrin::TypeBuilder<UserSettings>&) {}
};
