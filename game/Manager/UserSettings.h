#pragma once
#include <string>

#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"
#include "Render/RenderSettings.h"

// The player's switches, each its own key of the store, read and written on
// every access. A key that is absent (a save from before the setting
// existed) reads as the setting's default.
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
    // "en", "zh-Hans", or empty: follow the system's language.
    std::string Language() const;
    void SetLanguage(const std::string& code);
    // High unless the player chose Low; a stored value that is neither reads
    // as High, with a warning.
    orrin::RenderQuality GraphicsQuality() const;
    void SetGraphicsQuality(orrin::RenderQuality quality);

    static inline const char* const LANGUAGE_KEY = "Language";
    static inline const char* const GRAPHICS_QUALITY_KEY = "GraphicsQuality";

    const char* TypeName() const override { return "UserSettings"; }
    static void Describe(orrin::TypeBuilder<UserSettings>&) {}
};
