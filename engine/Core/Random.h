#pragma once
#include <cstdint>
#include <random>

#include "Core/Math.h"

namespace orrin {

// The engine's one seedable generator. Integer ranges exclude the upper bound,
// float ranges include it.
class Random {
public:
    static void InitState(uint32_t seed);
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    static Vec3 OnUnitSphere();
    static std::mt19937& Engine();
};

}  // namespace orrin
