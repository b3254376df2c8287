/*
 * Gives static access to raycasts, sphere casts, overlap tests and gravity, so callers need not
 * handle the physics world themselves. By default casts have no practical distance limit, and
 * queries take in all layers and triggers; callers narrow them through the arguments.
 */
#pragma once
#include <vector>

#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Physics/RaycastHit.h"

namespace orrin {

class Collider;

// Scene queries on the current engine's physics world.
class Physics {
public:
    // Large but finite: times a zero direction component it gives 0, where a real infinity would
    // give NaN.
    static constexpr float kInfinity = 1e30f;
    // As a 32-bit integer, -1 has all its bits set.
    static constexpr int32_t kAllLayers = -1;

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask layerMask = LayerMask{kAllLayers},
                        bool hitTriggers = true);
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask layerMask = LayerMask{kAllLayers},
                           bool hitTriggers = true);
    // Fills `results` (cleared first) and returns the count; allocates nothing once warmed up.
    static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                             LayerMask layerMask = LayerMask{kAllLayers}, bool hitTriggers = true);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                LayerMask layerMask = LayerMask{kAllLayers},
                                                bool hitTriggers = true);

    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
};

}  // namespace orrin
