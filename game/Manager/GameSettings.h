#pragma once
#include <string>

#include "Render/RenderSettings.h"

// Puts the player's settings into effect. Each setter stores the choice in
// UserSettings and applies it at once: the sound switch to the whole audio
// mix (the water's loop as well as the effects), the language to every label
// on screen, the graphics quality to the renderer. ApplyStored does the same
// for the stored choices when the game starts.
class GameSettings {
public:
    static void ApplyStored();

    static void SetSoundOn(bool on);
    // Empty: follow the system's language.
    static void SetLanguage(const std::string& code);
    static void SetGraphicsQuality(orrin::RenderQuality quality);
    // The stored language, or the system's when none is stored.
    static std::string EffectiveLanguage();

    // Starts the player over: the profile's coins, gems, level and keys, the
    // upgrades, skins and arenas, the missions, the leaderboard, the saved
    // fires and the chest key's place are all cleared, and the first level's
    // warm-up loads. Kept: the settings themselves, the privacy consent, and
    // the rating prompt's once-only flag (the player has been asked), with
    // the profile's name and flags.
    static void ResetProgress();
};
