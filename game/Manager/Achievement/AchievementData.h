#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Manager/Achievement/AchievementEntity.h"
#include "Storage/JsonRecord.h"

// The catalogue of achievement definitions, a data asset
// (assets/<path>.json holding {"achievements": [...]}).
class AchievementData {
public:
    std::vector<AchievementEntity> achievements;

    // Null, with the file named in an error line, when the asset does not
    // read. Definitions whose target range is empty are kept but reported.
    static std::shared_ptr<AchievementData> LoadResource(const std::string& path);
    static void JsonFields(orrin::JsonFieldList<AchievementData>& f) {
        f.Field("achievements", &AchievementData::achievements);
    }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
