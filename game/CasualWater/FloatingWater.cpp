/*
 * OnStart fetches the material and limits the direction, and OnUpdate derives the offset from the
 * clock alone, so no scroll state builds up between frames.
 */
#include "CasualWater/FloatingWater.h"

#include <cmath>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void FloatingWater::OnStart() {
    _renderer = GetNode()->GetComponent<MeshRenderer>();
    _material = _renderer ? _renderer->InstanceMaterial() : nullptr;
    if (!_material)
        Log::Warning("FloatingWater on '" + NodeName() + "' has no MeshRenderer; the water stays still",
                     this);
    if (glm::length(direction) > 1.0f) direction = Math::Normalize(direction);
}

void FloatingWater::OnUpdate() {
    if (!_material) return;
    // The material belongs to the renderer; without it there is nothing to scroll.
    if (!_renderer) {
        _material = nullptr;
        return;
    }
    // At speed 1 and time 2.75 this gives 0.75. A negative speed gives 0 down to -1, which scrolls
    // backwards.
    const float t = std::fmod(Time::time * speed, 1.0f);
    _material->SetTextureOffset(textureName, direction * t);
}
