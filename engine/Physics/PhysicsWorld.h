#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Physics/RaycastHit.h"
#include "Runtime/Engine.h"

namespace orrin {

class Collider;
class Rigidbody;
struct PhysicsWorldImpl;

// The one physics world of the engine, for every loaded scene. Components
// register themselves when enabled; the world steps once per fixed step,
// writes body poses into their nodes and then calls OnTriggerEnter on the
// behaviours of both nodes of every new trigger overlap.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    static PhysicsWorld& Get() { return Engine::Get().GetSystem<PhysicsWorld>(); }

    void FixedStep(float fixedDt) override;
    int Order() const override { return -100; }

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    // Queries see triggers unless told not to. `direction` need not be unit length.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask, bool hitTriggers = true);
    // The first collider a sphere of `radius` touches moving from `origin`
    // along `direction`. A collider that already touches the sphere at the
    // origin is hit at distance 0.
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask mask, bool hitTriggers = true);
    // Every collider touching the sphere, each once (a body with two colliders
    // inside gives two entries). Clears `results` first, keeps its capacity.
    int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, LayerMask mask,
                      bool hitTriggers = true);

    // Registration, called by the components.
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void RebuildCollider(Collider* collider);
    void AddRigidbody(Rigidbody* body);
    void RemoveRigidbody(Rigidbody* body);
    void RebuildRigidbody(Rigidbody* body);

    // Figures for tests and benchmarks.
    int ObjectCount() const;  // Bullet objects in the world
    int64_t StepCount() const;

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace orrin
