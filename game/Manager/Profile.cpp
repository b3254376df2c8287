#include "Manager/Profile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Manager/EventManager.h"
#include "Manager/StoredRecord.h"
#include "Storage/Prefs.h"

void Profile::SetCoins(int32_t value) {
    data.coins = value;
    needSave = true;
    if (auto* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnCoinChange, this);
}

void Profile::AddCoins(int64_t amount) {
    const int64_t sum = int64_t{data.coins} + amount;
    SetCoins(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void Profile::SetGem(int32_t value) {
    data.gem = value;
    needSave = true;
    if (auto* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnGemChange, this);
}

void Profile::SetLevelNumber(int32_t value) {
    data.level = value;
    needSave = true;
}

void Profile::AdvanceLevel() {
    if (data.level < INT32_MAX) SetLevelNumber(data.level + 1);
}

void Profile::SetKeyAmount(int32_t value) {
    data.keyAmount = value;
    needSave = true;
}

void Profile::SetRateShowed(bool value) {
    data.rateShowed = value;
    needSave = true;
}

void Profile::SetPlayerName(std::string value) {
    data.playerName = std::move(value);
    needSave = true;
}

void Profile::SetVIP(bool value) {
    data.vip = value;
    needSave = true;
}

void Profile::LoadData() {
    if (orrin::Prefs::HasKey(SAVE_NAME)) {
        if (hasData_) {
            // A reload over the record in memory, which is newer than any
            // copy: a text that does not read changes nothing, and the next
            // save replaces it.
            UserData loaded;
            if (orrin::JsonRecord::Read(orrin::Prefs::GetString(SAVE_NAME), loaded) && loaded.OutOfRange().empty())
                data = std::move(loaded);
            else
                orrin::Log::Warning(SAVE_NAME + ": the stored record does not read; keeping the one in memory", this);
        } else {
            UserData loaded;
            const StoredRecord::Outcome outcome = StoredRecord::Load(SAVE_NAME, loaded, this);
            data = std::move(loaded);
            hasData_ = true;
            // The mended record replaces the damaged text at once.
            if (outcome != StoredRecord::Outcome::Read) needSave = true;
        }
    } else {
        data = UserData{};
        hasData_ = true;
        orrin::Log::Warning("Init game data!", this);
    }
    if (!hasData_) {
        data = UserData{};
        hasData_ = true;
    }
}

void Profile::SaveData() {
    // Into a text kept between saves: a level's end saves without allocating.
    orrin::JsonRecord::WriteInto(data, saveText_);
    orrin::Prefs::SetString(SAVE_NAME, saveText_);
}

void Profile::SaveAndCopy() {
    SaveData();
    needSave = false;
    orrin::Prefs::RequestBackup();
}

void Profile::Init() {
    LoadData();
    Initialized = true;
}

void Profile::ClearUserData() {
    namespace fs = std::filesystem;
    // Only ever inside the persistent data folder: with no folder known, a
    // bare "user.dat" would name a file wherever the game was started from.
    const std::string& folder = orrin::Application::PersistentDataPath();
    if (!folder.empty()) {
        std::error_code ec;
        const fs::path file = fs::path(folder) / SAVE_NAME;
        if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
        if (ec) orrin::Log::Warning("Could not delete " + file.string() + ": " + ec.message());
    }
    orrin::Prefs::DeleteAll();
}

void Profile::OnCreate() {
    Init();
}

void Profile::OnUpdate() {
    if (!needSave) return;
    SaveData();
    needSave = false;
}

void Profile::OnPause(bool paused) {
    if (paused) SaveData();
}

// Replaces the singleton's quit hook: the profile keeps serving the other
// quit hooks and stops only when it is destroyed.
void Profile::OnQuit() {
    data.firstOpen = false;
    SaveData();
    orrin::Prefs::RequestBackup();  // taken when the store closes
}
