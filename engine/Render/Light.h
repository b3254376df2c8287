#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A directional light, like the sun: it shines along its node's +z. The first
// enabled light casts the shadows; up to four light the scene.
class Light : public Behaviour {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.7f;    // 1 keeps only the ambient light in shadow, 0 is no shadow
    float shadowBias = 0.002f;      // in shadow-map depth, against acne on lit faces
    float shadowNormalBias = 0.04f; // world units the receiver moves along its normal
    // The shadow map is drawn every this many frames of a camera (1: every
    // frame). In between the camera's receivers read the map it drew last,
    // through the light's matrix of that moment: still things' shadows stay
    // where they are while the camera moves, moving ones trail by at most
    // this many frames less one. A camera that turns or jumps far enough to
    // leave the map's region has it drawn again at once.
    int shadowRedrawFrames = 1;

    static void Describe(TypeBuilder<Light>& b);
    const char* TypeName() const override { return "Light"; }
    void OnEnable() override;
    void OnDisable() override;

    Vec3 Direction() const;  // where the light travels

private:
    friend class RenderSystem;
    int renderSlot_ = -1;
    uint64_t renderSerial_ = 0;
};

}  // namespace orrin
