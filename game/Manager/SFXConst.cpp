/*
 * Turns each effect request into a clip name, either a fixed string or a prefix with a random
 * number. Two calls in a row may differ, so code that needs the same variant twice must keep the
 * returned string.
 */
#include "Manager/SFXConst.h"

#include "Core/Random.h"

namespace {
// `prefix` followed by a whole number drawn from [low, high], both included.
std::string Variant(const char* prefix, int low, int high) {
    // The bound passed on is one past the last number: (4, 5) becomes Range(4, 6) and gives 4 or
    // 5.
    return prefix + std::to_string(orrin::Random::Range(low, high + 1));
}
}  // namespace

std::string SFXConst::PUNCH() {
    return Variant("punch-", 1, 3);
}
std::string SFXConst::HURT() {
    return Variant("hurt-", 1, 5);
}
std::string SFXConst::BULLET_HIT() {
    return "impact-6";
}
std::string SFXConst::THROW_HIT() {
    return "impact-7";
}
std::string SFXConst::SHOOT_PISTOL() {
    return "pistol-shot-1";
}
std::string SFXConst::SHOOT_HEAVY() {
    return "pistol-shot-2";
}
std::string SFXConst::LIGHT_COLLISION() {
    return Variant("punch-", 4, 5);
}
std::string SFXConst::HEAVY_COLLISION() {
    return Variant("punch-", 8, 9);
}
std::string SFXConst::COLLECT_COIN() {
    return "collect-04";
}
