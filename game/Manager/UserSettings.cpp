#include "Manager/UserSettings.h"

#include "Storage/Prefs.h"

namespace {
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
