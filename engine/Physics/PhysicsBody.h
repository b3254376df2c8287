#pragma once
// Internal to engine/Physics: the only header that includes Bullet. Nothing
// outside this module may include it.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Core/Math.h"

namespace orrin {

class Collider;
class Rigidbody;
class Node;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// A collider's Bullet shape and whatever the shape points into.
struct ColliderShape {
    std::unique_ptr<btCollisionShape> shape;
    // Mesh colliders: the scaled vertex and index data the Bullet mesh reads.
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
};

// One object in the Bullet world.
//  - Dynamic: a Rigidbody's btRigidBody. The compound lists its colliders
//    (child i is colliders[i]), but a body with one collider uses that
//    collider's shape directly, placed by `offset` from the node: Bullet's
//    compound collisions allocate on every new contact pair. A body without
//    colliders uses a placeholder that touches nothing.
//  - Static: one collider that moves with no body (level geometry).
//  - Trigger: one trigger collider; it follows its node, which may move with
//    a body (`rigidbody` is then that body).
struct PhysicsBody {
    enum class Kind { Dynamic, Static, Trigger };
    Kind kind = Kind::Static;
    Node* node = nullptr;  // whose pose drives the object
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> colliders;
    // Dynamic: the Bullet body's pose relative to the node.
    btTransform offset = btTransform::getIdentity();
    bool inBulletWorld = false;
    // The pose last exchanged with the node, to tell our own writes from a
    // teleport by game code.
    Vec3 syncedPosition{0.0f};
    Quat syncedRotation{1, 0, 0, 0};

    btRigidBody* Body() const { return static_cast<btRigidBody*>(object.get()); }
    // Whether the Bullet shape is the compound (several colliders).
    bool UsesCompound() const { return kind == Kind::Dynamic && colliders.size() > 1; }
    // The collider behind a contact or hit on child `index` of this object.
    Collider* ColliderAt(int index) const {
        if (kind != Kind::Dynamic) return colliders.empty() ? nullptr : colliders[0];
        if (index >= 0 && index < static_cast<int>(colliders.size())) return colliders[index];
        return colliders.size() == 1 ? colliders[0] : nullptr;
    }
};

}  // namespace orrin
