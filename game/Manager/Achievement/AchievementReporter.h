#pragma once
#include <any>
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

namespace kestrel {
class ITarget;
}
enum class UpgradeType : int32_t;

// Tells the missions what the player did in a level: fires put out, levels
// played and won, water thrown, keys found and upgrades bought. The
// leaderboard reports its climbs itself.
class AchievementReporter : public orrin::Behaviour {
public:
    static inline const std::string PUT_OUT_FIRES = "put-out-fires";
    static inline const std::string PLAY_LEVELS = "play-levels";
    static inline const std::string WIN_LEVELS = "win-levels";
    static inline const std::string THROW_WATER = "throw-water";
    static inline const std::string FIND_KEYS = "find-keys";
    static inline const std::string BUY_UPGRADES = "buy-upgrades";

    static void Report(orrin::Component* sender, const std::string& id, int32_t amount);

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "AchievementReporter"; }
    static void Describe(orrin::TypeBuilder<AchievementReporter>&) {}

private:
    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnFireStop(kestrel::ITarget& target);
    void OnUpgrade(UpgradeType type);
};
