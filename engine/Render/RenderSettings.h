#pragma once
#include "Core/Math.h"

namespace orrin {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// What the machine can afford. High draws everything the scene asks for; Low
// is for machines that cannot hold the frame rate: no shadow map, and the 3D
// picture drawn at `lowResolutionScale` of the screen and stretched up, while
// the UI over it stays at full resolution.
enum class RenderQuality { High = 0, Low = 1 };

// The scene's global look: fog, ambient light, the sky that cameras clearing
// to "Skybox" draw, and how far shadows reach. One per engine (see Get()).
struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    // Ambient light from above and from below, blended by the surface's
    // facing; equal colours give flat ambient light.
    Color ambientLight{0.36f, 0.39f, 0.45f, 1};
    Color ambientGroundLight{0.25f, 0.23f, 0.21f, 1};

    // The sky gradient, from straight up through the horizon to below it.
    Color skyTopColor{0.33f, 0.60f, 0.92f, 1};
    Color skyHorizonColor{0.80f, 0.90f, 0.98f, 1};
    Color skyGroundColor{0.55f, 0.58f, 0.60f, 1};

    // From the camera; shadows fade out over the last fifth. A level is about
    // 60 units across and the camera sees its nearer half.
    float shadowDistance = 30;
    int shadowResolution = 1024;

    // Samples per pixel smoothing the edges of what the screen shows: 0, 2, 4
    // or 8; -1 picks 4 on a graphics card and none on a software rasteriser,
    // where multisampling costs as much again as the whole frame.
    int antiAliasing = -1;

    RenderQuality quality = RenderQuality::High;
    float lowResolutionScale = 0.625f;
    // What the quality allows: shadows at all, and the share of the screen's
    // width and height the screen cameras draw at (Low also draws without
    // multisampling, which a stretched picture would blur away anyway).
    bool ShadowsAllowed() const { return quality == RenderQuality::High; }
    float ResolutionScale() const;

    // How much of a surface at `distance` from the camera stays visible
    // through the fog: 1 is clear, 0 is all fog colour. With fog off, 1.
    //   linear:              (end - d) / (end - start), clamped
    //   exponential:         exp(-density * d)
    //   exponential squared: exp(-(density * d)^2)
    float FogFactor(float distance) const;
    Color ApplyFog(Color surface, float distance) const;

    // The settings of the current engine's render system.
    static RenderSettings& Get();
};

}  // namespace orrin
