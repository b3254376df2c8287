#include "Manager/Achievement/AchievementReporter.h"

#include <cmath>

#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/EventManager.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/Upgrades/UpgradeButton.h"

void AchievementReporter::Report(orrin::Component* sender, const std::string& id, int32_t amount) {
    if (amount <= 0) return;
    EventManager* bus = EventManager::Instance();
    if (!bus) return;
    // One report, refilled in place: boxing a new one into the event's payload
    // would allocate every time a fire goes out.
    // A report made while one is being handed out gets a box of its own.
    static std::any report = AchievementEarned();
    static bool posting = false;
    if (posting) {
        bus->PostNotification(GameEvent::OnTriggerAchievement, sender, AchievementEarned(id, amount));
        return;
    }
    auto& earned = std::any_cast<AchievementEarned&>(report);
    earned.id = id;
    earned.amount = amount;
    posting = true;
    bus->PostNotification(GameEvent::OnTriggerAchievement, sender, report);
    posting = false;
}

void AchievementReporter::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &AchievementReporter::OnLevelEnd));
    kestrel::Fire::OnFireStop().AddListener([this](kestrel::ITarget& t) { OnFireStop(t); }, this);
    UpgradeButton::OnUpgrade.AddListener([this](UpgradeType t) { OnUpgrade(t); }, this);
}

void AchievementReporter::OnDisable() {
    if (EventManager* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &AchievementReporter::OnLevelEnd));
    kestrel::Fire::OnFireStop().RemoveListeners(this);
    UpgradeButton::OnUpgrade.RemoveListeners(this);
}

void AchievementReporter::OnLevelEnd(GameEvent, orrin::Component*, const std::any&) {
    const Gameplay* level = Gameplay::Instance;
    const bool won = level && level->IsWin;
    Report(this, PLAY_LEVELS, 1);
    if (won) Report(this, WIN_LEVELS, 1);
    Report(this, THROW_WATER, static_cast<int32_t>(std::floor(Player::ThrowWaterAmount)));
    // A key counts once the level that held it is won: that is when it opens the chest room.
    if (won && Key::Holding) Report(this, FIND_KEYS, 1);
}

void AchievementReporter::OnFireStop(kestrel::ITarget&) {
    Report(this, PUT_OUT_FIRES, 1);
}

void AchievementReporter::OnUpgrade(UpgradeType) {
    Report(this, BUY_UPGRADES, 1);
}
