/*
 * Carries the player's choices from UserSettings to the audio mix, the renderer and the
 * localization, and wipes progress on request. The setters store a choice before applying it;
 * sound and quality are applied from the argument, while the language is read back through
 * EffectiveLanguage. Without a running engine the sound and quality steps are skipped.
 * ResetProgress has to clean both the preference store and the managers' memory, in that order.
 */
#include "Manager/GameSettings.h"

#include <optional>
#include <vector>

#include "Audio/AudioSystem.h"
#include "Core/Log.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Manager/UserSettings.h"
#include "PrivacyButtonController.h"
#include "Runtime/Engine.h"
#include "Storage/Prefs.h"
#include "UI/Localization.h"
#include "UI/Rate/Rate.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/OutfitItem.h"

namespace {

void ApplySound(bool on) {
    if (orrin::Engine* engine = orrin::Engine::Current())
        engine->GetSystem<orrin::AudioSystem>().SetMasterVolume(on ? 1.0f : 0.0f);
}

void ApplyQuality(orrin::RenderQuality quality) {
    if (orrin::Engine::Current()) orrin::RenderSettings::Get().quality = quality;
}

// A stored value that survives a reset, whatever its type.
struct KeptKey {
    std::string key;
    // Exactly one of the three is filled for a key, and that one selects the typed setter that
    // writes it back.
    std::optional<int32_t> i;
    std::optional<float> f;
    std::optional<std::string> s;
};

}  // namespace

void GameSettings::ApplyStored() {
    UserSettings* settings = UserSettings::Instance();
    if (!settings) return;
    ApplySound(settings->SoundOn());
    ApplyQuality(settings->GraphicsQuality());
    orrin::Localization::SetLanguage(EffectiveLanguage());
}

void GameSettings::SetSoundOn(bool on) {
    if (UserSettings* settings = UserSettings::Instance()) settings->SetSoundOn(on);
    ApplySound(on);
}

void GameSettings::SetLanguage(const std::string& code) {
    if (UserSettings* settings = UserSettings::Instance()) settings->SetLanguage(code);
    // Reads the choice back instead of using `code`, so that an empty code resolves to the
    // system's language.
    orrin::Localization::SetLanguage(EffectiveLanguage());
}

void GameSettings::SetGraphicsQuality(orrin::RenderQuality quality) {
    if (UserSettings* settings = UserSettings::Instance()) settings->SetGraphicsQuality(quality);
    ApplyQuality(quality);
}

std::string GameSettings::EffectiveLanguage() {
    UserSettings* settings = UserSettings::Instance();
    const std::string stored = settings ? settings->Language() : "";
    return stored.empty() ? orrin::Localization::SystemLanguage() : stored;
}

// Works in a fixed order: copy the kept keys, clear the store, write them back, reset the
// managers, reload the scene.
void GameSettings::ResetProgress() {
    using orrin::Prefs;
    // Read the kept keys back with the getter of the type they were written
    // with; a key that is absent stays absent.
    const std::vector<KeptKey> kept = [] {
        std::vector<KeptKey> out;
        auto keepInt = [&](const std::string& key) {
            // Without this check an absent key would come back as a stored 0.
            if (Prefs::HasKey(key)) out.push_back({key, Prefs::GetInt(key, 0), {}, {}});
        };
        keepInt(PrivacyButtonController::AgreedKey);
        keepInt("SoundOn");
        keepInt("MusicOn");
        keepInt("VibrateOn");
        keepInt(UserSettings::GRAPHICS_QUALITY_KEY);
        keepInt(Rate::RATE_SHOWED_KEY);
        if (Prefs::HasKey("LevelListPosition"))
            out.push_back({"LevelListPosition", {}, Prefs::GetFloat("LevelListPosition", 1.0f), {}});
        if (Prefs::HasKey(UserSettings::LANGUAGE_KEY))
            out.push_back({UserSettings::LANGUAGE_KEY, {}, {}, Prefs::GetString(UserSettings::LANGUAGE_KEY, "")});
        return out;
    }();

    // Deletes every key of the store, so the kept values must already have been copied.
    Profile::ClearUserData();
    for (const KeptKey& k : kept) {
        if (k.i) Prefs::SetInt(k.key, *k.i);
        if (k.f) Prefs::SetFloat(k.key, *k.f);
        if (k.s) Prefs::SetString(k.key, *k.s);
    }

    // What the managers hold in memory would otherwise be written back over
    // the cleared store.
    if (Profile* profile = Profile::Instance()) {
        UserData fresh;
        // Only these four fields are carried over; the rest of the record returns to the defaults
        // of UserData.
        fresh.vip = profile->data.vip;
        fresh.firstOpen = profile->data.firstOpen;
        fresh.rateShowed = profile->data.rateShowed;
        fresh.playerName = profile->data.playerName;
        profile->data = fresh;
        // The clear removed the record's own key as well, so the fresh record is stored again
        // here.
        profile->SaveData();
        profile->SetCoins(fresh.coins);  // the counters on screen follow
        profile->SetGem(fresh.gem);
    }
    if (OutfitItem* outfits = OutfitItem::Instance()) outfits->Initialized = false;
    if (ArenaItem* arenas = ArenaItem::Instance()) arenas->Initialized = false;
    if (Achievement::Instance) Achievement::Instance->Init();

    orrin::Log::Info("Progress reset; starting again from level 1");
    // Comes last, so that the reload is requested only after the store and the managers have been
    // reset.
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}
