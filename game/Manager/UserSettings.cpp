/*
 * Keeps each player setting under its own key in the preferences store. It converts between the
 * stored form and the type callers use: 0 or 1 for a switch, the enumeration's number for the
 * quality. The setters hand the value to Prefs without calling Save.
 */
#include "Manager/UserSettings.h"

#include "Core/Log.h"
#include "Storage/Prefs.h"

namespace {
// An absent key reads as 1, so a switch starts on; a stored 0 or a negative number means off.
bool ReadSwitch(const char* key) {
    return orrin::Prefs::GetInt(key, 1) > 0;
}
void WriteSwitch(const char* key, bool on) {
    orrin::Prefs::SetInt(key, on ? 1 : 0);
}
}  // namespace

bool UserSettings::SoundOn() const {
    return ReadSwitch("SoundOn");
}
void UserSettings::SetSoundOn(bool on) {
    WriteSwitch("SoundOn", on);
}
bool UserSettings::MusicOn() const {
    return ReadSwitch("MusicOn");
}
void UserSettings::SetMusicOn(bool on) {
    WriteSwitch("MusicOn", on);
}
bool UserSettings::VibrateOn() const {
    return ReadSwitch("VibrateOn");
}
void UserSettings::SetVibrateOn(bool on) {
    WriteSwitch("VibrateOn", on);
}
float UserSettings::LevelListPosition() const {
    return orrin::Prefs::GetFloat("LevelListPosition", 1.0f);
}
void UserSettings::SetLevelListPosition(float position) {
    orrin::Prefs::SetFloat("LevelListPosition", position);
}
std::string UserSettings::Language() const {
    return orrin::Prefs::GetString(LANGUAGE_KEY, "");
}
void UserSettings::SetLanguage(const std::string& code) {
    orrin::Prefs::SetString(LANGUAGE_KEY, code);
}
orrin::RenderQuality UserSettings::GraphicsQuality() const {
    const int32_t stored = orrin::Prefs::GetInt(GRAPHICS_QUALITY_KEY, 0);
    // The number is matched against the known values instead of cast, so a stray one cannot become
    // an invalid RenderQuality.
    if (stored == static_cast<int32_t>(orrin::RenderQuality::Low)) return orrin::RenderQuality::Low;
    if (stored != static_cast<int32_t>(orrin::RenderQuality::High))
        orrin::Log::Warning("Graphics quality " + std::to_string(stored) + " is not one the game knows; using high");
    return orrin::RenderQuality::High;
}
void UserSettings::SetGraphicsQuality(orrin::RenderQuality quality) {
    orrin::Prefs::SetInt(GRAPHICS_QUALITY_KEY, static_cast<int32_t>(quality));
}
