/*
 * Forwards scene queries and gravity to the current engine's physics world, looked up afresh on
 * each call. With no current engine the calls still return: casts report no hit, overlaps find
 * nothing and gravity reads as a default.
 */
#include "Physics/Physics.h"

#include "Physics/PhysicsWorld.h"

namespace orrin {

namespace {
PhysicsWorld* CurrentWorld() {
    Engine* e = Engine::Current();
    return e ? &e->GetSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, bool hitTriggers) {
    PhysicsWorld* w = CurrentWorld();
    // Without a world the && stops early, so `hit` keeps what the caller had in it.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, bool hitTriggers) {
    PhysicsWorld* w = CurrentWorld();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, hitTriggers);
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                           LayerMask layerMask, bool hitTriggers) {
    PhysicsWorld* w = CurrentWorld();
    // Cleared here as well, so a reused list does not keep colliders from an earlier query.
    if (!w) {
        results.clear();
        return 0;
    }
    return w->OverlapSphere(center, radius, results, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, hitTriggers);
    return out;
}

Vec3 Physics::Gravity() {
    PhysicsWorld* w = CurrentWorld();
    return w ? w->Gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& gravity) {
    // With no engine the value is dropped, and Gravity goes on giving its default.
    if (PhysicsWorld* w = CurrentWorld()) w->SetGravity(gravity);
}

}  // namespace orrin
