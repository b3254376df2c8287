#pragma once
#include <cstdint>

// The four upgrades of the firefighter's equipment. The value names are part
// of the storage keys.
enum class UpgradeType : int32_t {
    PipeLength = 0,
    WaterRange = 1,
    WaterAmount = 2,
    WaterQuality = 3,
};

const char* UpgradeTypeName(UpgradeType type);
