#pragma once
#include <cstdint>
#include <vector>

#include "Manager/Achievement/Mission.h"
#include "Storage/JsonRecord.h"

// The stored state of the daily missions.
struct AchievementSave {
    int32_t lastDay = 0;  // day of the month (1-31) of the last draw; 0 before the first
    std::vector<Mission> dailyMissions;

    static void JsonFields(orrin::JsonFieldList<AchievementSave>& f) {
        f.Field("lastDay", &AchievementSave::lastDay).Field("dailyMissions", &AchievementSave::dailyMissions);
    }
};
