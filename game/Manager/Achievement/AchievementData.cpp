/*
 * Loads the achievement catalogue from its JSON asset and checks the target ranges once, at load.
 * Questionable entries are only logged, and the catalogue is returned with them in it.
 */
#include "Manager/Achievement/AchievementData.h"

#include <algorithm>
#include <cstdlib>

#include "Core/Log.h"
#include "Scene/Resources.h"

std::shared_ptr<AchievementData> AchievementData::LoadResource(const std::string& path) {
    const auto file = orrin::Resources::Find(path, {".json"});
    if (!file) return nullptr;
    const auto text = orrin::Resources::ReadText(*file);
    auto data = std::make_shared<AchievementData>();
    if (!text || !orrin::JsonRecord::Read(*text, *data)) {
        orrin::Log::Error(*file + ": not an achievement catalogue ({\"achievements\": [...]})");
        return nullptr;
    }
    data->path_ = path;
    for (const AchievementEntity& a : data->achievements) {
        // Widened to 64 bits before abs and the product, so neither can overflow. A factor of
        // 50000 times a multiple of 50000 gives 2500000000, above the 32-bit limit of 2147483647.
        const int64_t largest = std::max(std::abs(int64_t{a.minRequire}), std::abs(int64_t{a.maxRequire})) *
                                std::abs(int64_t{a.multipleRequire});
        if (largest > INT32_MAX)
            orrin::Log::Warning(*file + ": achievement '" + a.id + "' can ask for more than " +
                                std::to_string(INT32_MAX) + "; its missions' targets stop there");
        // Equal bounds pass quietly as a fixed factor; a range of 5 to 3 is reported.
        if (a.maxRequire < a.minRequire)
            orrin::Log::Warning(*file + ": achievement '" + a.id + "' has the target range [" +
                                std::to_string(a.minRequire) + ", " + std::to_string(a.maxRequire) +
                                "); its missions take " + std::to_string(a.minRequire) + " as the factor");
    }
    return data;
}
