#pragma once
#include <cstdint>
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"
#include "UI/Upgrades/UpgradeType.h"

// One row of the upgrade panel. The class-wide part is the storage contract
// of the upgrade levels: a level starts at 0, never falls, and lives in the
// store under UPGRADE_KEY_PREFIX + the type's name.
class UpgradeButton : public orrin::Behaviour {
public:
    static inline const std::string UPGRADE_KEY_PREFIX = "UPGRADE_KEY_PREFIX_";
    // Told the type that has just levelled up.
    static inline orrin::Event<UpgradeType> OnUpgrade;

    // The stored level of `type`, 0 when it was never bought.
    static int32_t GetLevel(UpgradeType type);
    static std::string KeyOf(UpgradeType type) { return UPGRADE_KEY_PREFIX + UpgradeTypeName(type); }

    const char* TypeName() const override { return "UpgradeButton"; }
    static void Describe(orrin::TypeBuilder<UpgradeButton>&) {}
};
