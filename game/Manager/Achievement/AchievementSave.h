#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Manager/Achievement/Mission.h"
#include "Storage/JsonRecord.h"

// The stored state of the daily missions.
struct AchievementSave {
    int32_t lastDay = 0;  // day of the month (1-31) of the last draw; 0 before the first
    std::vector<Mission> dailyMissions;

    // The first field the game cannot use ("" when all are fine): a stored
    // record with one is mended field by field.
    std::string OutOfRange() const {
        if (lastDay < 0 || lastDay > 31) return "lastDay";
        for (const Mission& m : dailyMissions)
            if (m.require < 0 || m.current < 0) return "dailyMissions";
        return {};
    }

    static void JsonFields(orrin::JsonFieldList<AchievementSave>& f) {
        f.Field("lastDay", &AchievementSave::lastDay).Field("dailyMissions", &AchievementSave::dailyMissions);
    }
};
