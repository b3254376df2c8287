/*
 * Describes a light's settings to the type registry and keeps the light known to the render system
 * for as long as it is enabled.
 */
#include "Render/Light.h"

#include "Core/Node.h"
#include "Render/RenderSystem.h"

namespace orrin {

void Light::Describe(TypeBuilder<Light>& b) {
    b.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias)
        .Field("shadowNormalBias", &Light::shadowNormalBias)
        .Field("shadowRedrawFrames", &Light::shadowRedrawFrames);
}

void Light::OnEnable() { RenderSystem::Get().Add(this); }

// While the engine shuts down, it or its render system may already be gone; then there is no list
// left to leave.
void Light::OnDisable() {
    if (Engine* e = Engine::Current())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Remove(this);
}

Vec3 Light::Direction() const { return GetNode()->Forward(); }

}  // namespace orrin
