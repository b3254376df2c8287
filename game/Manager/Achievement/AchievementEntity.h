#pragma once
#include <cstdint>
#include <string>

#include "Storage/JsonRecord.h"

// One achievement the daily missions are drawn from. The target of a drawn
// mission is a factor from [minRequire, maxRequire) times multipleRequire.
struct AchievementEntity {
    std::string id;  // what reporters name; also the resource path of the icon
    std::string name;
    std::string description;  // "{0}" stands for the mission's target
    int32_t minRequire = 1;
    int32_t maxRequire = 1;  // exclusive, except when equal to minRequire
    int32_t multipleRequire = 1;

    // Where the name and description are in the texts of each language; the
    // English ones above stand in when the texts do not have them.
    std::string NameKey() const { return "mission." + id + ".name"; }
    std::string DescriptionKey() const { return "mission." + id + ".description"; }

    static void JsonFields(orrin::JsonFieldList<AchievementEntity>& f) {
        f.Field("id", &AchievementEntity::id)
            .Field("name", &AchievementEntity::name)
            .Field("description", &AchievementEntity::description)
            .Field("minRequire", &AchievementEntity::minRequire)
            .Field("maxRequire", &AchievementEntity::maxRequire)
            .Field("multipleRequire", &AchievementEntity::multipleRequire);
    }
};
