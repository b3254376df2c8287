#pragma once
#include <cstdint>

#include "Manager/Achievement/AchievementEntity.h"
#include "Storage/JsonRecord.h"

// One daily mission: a full copy of its definition (the save keeps it even
// if the catalogue changes), its drawn target and the progress towards it.
struct Mission {
    AchievementEntity achievement;
    int32_t require = 0;
    int32_t current = 0;  // never above require once reached
    bool completed = false;
    bool claimed = false;

    Mission() = default;
    // Draws the target from the definition's range.
    explicit Mission(const AchievementEntity& definition);

    // The factor drawn for a definition: from [minRequire, maxRequire), or
    // minRequire itself when the range holds nothing above it.
    static int32_t DrawFactor(const AchievementEntity& definition);
    // factor * multiple, held to the int32 range: a catalogue may ask for more.
    static int32_t Target(int32_t factor, int32_t multiple);

    static void JsonFields(orrin::JsonFieldList<Mission>& f) {
        f.Field("achievement", &Mission::achievement)
            .Field("require", &Mission::require)
            .Field("current", &Mission::current)
            .Field("completed", &Mission::completed)
            .Field("claimed", &Mission::claimed);
    }
};
