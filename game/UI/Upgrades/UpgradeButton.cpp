#include "UI/Upgrades/UpgradeButton.h"

#include "Storage/Prefs.h"

const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
    case UpgradeType::PipeLength: return "PipeLength";
    case UpgradeType::WaterRange: return "WaterRange";
    case UpgradeType::WaterAmount: return "WaterAmount";
    case UpgradeType::WaterQuality: return "WaterQuality";
    }
    return "Unknown";
}

int32_t UpgradeButton::GetLevel(UpgradeType type) { return orrin::Prefs::GetInt(KeyOf(type), 0); }
