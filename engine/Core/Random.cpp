/*
 * Draws numbers and points from a single shared Mersenne Twister. Its fixed starting seed makes
 * runs repeatable until InitState reseeds it, and each draw advances the same sequence for all
 * callers.
 */
#include "Core/Random.h"

namespace orrin {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(12345u);
    return gen;
}
// Uniform in [0, 1] from 24 random bits, identical on every standard library.
float Unit() { return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed); }
std::mt19937& Random::Engine() { return Gen(); }

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can exceed int32_t. Range(-2, 3) has span 5, so remainders 0
    // to 4 map to -2 to 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // 64 random bits make the modulo bias negligible and the draw portable.
    uint64_t r = (static_cast<uint64_t>(Gen()()) << 32) | Gen()();
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Unit();
}

float Random::Value() { return Unit(); }

Vec3 Random::InsideUnitSphere() {
    // Points in the cube outside the sphere are redrawn, which keeps the density even.
    for (;;) {
        Vec3 v(Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1);
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 v(Unit() * 2 - 1, Unit() * 2 - 1);
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 v = InsideUnitSphere();
        float len = glm::length(v);
        // Redraws near-zero vectors, whose direction is unreliable and whose division could blow
        // up.
        if (len > 1e-3f) return v / len;
    }
}

}  // namespace orrin
