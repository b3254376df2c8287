#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class PhysicsWorld;
class Rigidbody;
struct PhysicsBody;
struct ColliderShape;

// A shape on a node. It moves with the nearest enabled Rigidbody on its node
// or above it; without one it is static level geometry. Disabling it (or its
// node) takes it out of contacts and queries at once. Its layer is its node's.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);

    // The body this collider moves with (null for static geometry).
    Rigidbody* AttachedRigidbody() const;
    // True while the collider takes part in contacts and queries.
    bool InWorld() const { return body_ != nullptr; }

    // The collider's surface as world-space triangles, appended to the lists
    // (navigation baking reads level geometry through this).
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const = 0;

    static void Describe(TypeBuilder<Collider>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Shape parameters changed: rebuild if the collider is in the world.
    void Rebuild();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    // Checks the shape's size with the node's scale; fills `why` when it cannot be built.
    virtual bool Validate(const Vec3& scale, std::string& why) const = 0;
    virtual std::unique_ptr<ColliderShape> BuildShape(const Vec3& scale) const = 0;
    // Mesh colliders never join a compound body: they stay objects of their own.
    virtual bool StandsAlone() const { return false; }

    bool isTrigger_ = false;
    Vec3 center_{0.0f};

    PhysicsWorld* world_ = nullptr;  // set while registered with the physics world
    PhysicsBody* body_ = nullptr;    // the Bullet object it is part of, if placed
    std::unique_ptr<ColliderShape> shape_;
    bool pending_ = false;
    bool reportedInvalid_ = false;
};

}  // namespace orrin
