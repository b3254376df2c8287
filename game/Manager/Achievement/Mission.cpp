#include "Manager/Achievement/Mission.h"

#include <algorithm>

#include "Core/Random.h"

int32_t Mission::DrawFactor(const AchievementEntity& definition) {
    // An inverted range has nothing to draw from; the catalogue reports it
    // when it loads.
    if (definition.maxRequire <= definition.minRequire) return definition.minRequire;
    return orrin::Random::Range(definition.minRequire, definition.maxRequire);
}

int32_t Mission::Target(int32_t factor, int32_t multiple) {
    const int64_t target = int64_t{factor} * multiple;
    return static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));
}

Mission::Mission(const AchievementEntity& definition)
    : achievement(definition), require(Target(DrawFactor(definition), definition.multipleRequire)) {}
