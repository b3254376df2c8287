#pragma once
#include <cstdint>
#include <string>

#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"
#include "Manager/UserData.h"

// The player's persistent record and the one place that changes it. Setting
// coins or gems tells the screens through the event bus. The record is
// written back at most once per frame after a change, when the game goes to
// the background and when it quits.
class Profile : public Singleton<Profile> {
public:
    static inline const std::string SAVE_NAME = "user.dat";

    // Replaced, never shared, when the record is loaded. Code may change a
    // field directly and call RequestSave().
    UserData data;
    bool Initialized = false;
    bool needSave = false;

    int32_t Coins() const { return data.coins; }
    void SetCoins(int32_t value);  // posts OnCoinChange
    // Payouts and rewards; the sum stops at the int32 range instead of wrapping.
    void AddCoins(int64_t amount);
    int32_t Gem() const { return data.gem; }
    void SetGem(int32_t value);  // posts OnGemChange
    int32_t LevelNumber() const { return data.level; }
    void SetLevelNumber(int32_t value);
    // A win: the next level, except past the last number there is.
    void AdvanceLevel();
    int32_t KeyAmount() const { return data.keyAmount; }
    void SetKeyAmount(int32_t value);
    bool RateShowed() const { return data.rateShowed; }
    void SetRateShowed(bool value);
    const std::string& PlayerName() const { return data.playerName; }
    void SetPlayerName(std::string value);
    bool VIP() const { return data.vip; }
    void SetVIP(bool value);
    // Cleared only by an orderly quit.
    bool FirstOpen() const { return data.firstOpen; }

    void LoadData();
    // Into the store; the store commits it at the end of the frame.
    void SaveData();
    void RequestSave() { needSave = true; }
    // Saves now and has the store copy itself once this frame is committed:
    // the end of a level, whose progress a damaged store must not lose.
    void SaveAndCopy();
    // Loads the record again, dropping changes not saved yet.
    void Init();
    // Deletes the old save file in the persistent data folder and every key
    // of the store. The record in memory stays as it is.
    static void ClearUserData();

    void OnCreate() override;
    void OnUpdate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

    const char* TypeName() const override { return "Profile"; }
    static void Describe(orrin::TypeBuilder<Profile>&) {}

private:
    bool hasData_ = false;
    std::string saveText_;
};
