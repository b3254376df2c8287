#include "Manager/Achievement/Mission.h"

#include "Core/Random.h"

int32_t Mission::DrawFactor(const AchievementEntity& definition) {
    // An inverted range has nothing to draw from; the catalogue reports it
    // when it loads.
    if (definition.maxRequire <= definition.minRequire) return definition.minRequire;
    return orrin::Random::Range(definition.minRequire, definition.maxRequire);
}

Mission::Mission(const AchievementEntity& definition)
    : achievement(definition), require(DrawFactor(definition) * definition.multipleRequire) {}
