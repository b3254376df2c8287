#include "Render/RenderSettings.h"

#include <cmath>

#include "Render/RenderSystem.h"

namespace orrin {

float RenderSettings::ResolutionScale() const {
    if (quality != RenderQuality::Low) return 1.0f;
    // A quarter of the width is as far as a picture stretches and still reads.
    return std::isfinite(lowResolutionScale) ? std::fmin(1.0f, std::fmax(0.25f, lowResolutionScale)) : 1.0f;
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 1.0f;
    distance = std::max(0.0f, distance);
    switch (fogMode) {
        case FogMode::Linear:
            // With the end at or before the start the fog is a wall at the start.
            if (fogEndDistance <= fogStartDistance) return distance < fogStartDistance ? 1.0f : 0.0f;
            return Math::Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential: return Math::Clamp01(std::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared: {
            float x = fogDensity * distance;
            return Math::Clamp01(std::exp(-x * x));
        }
    }
    return 1.0f;
}

Color RenderSettings::ApplyFog(Color surface, float distance) const {
    float f = FogFactor(distance);
    return Color{fogColor.r + (surface.r - fogColor.r) * f, fogColor.g + (surface.g - fogColor.g) * f,
                 fogColor.b + (surface.b - fogColor.b) * f, surface.a};
}

RenderSettings& RenderSettings::Get() { return RenderSystem::Get().Settings(); }

}  // namespace orrin
