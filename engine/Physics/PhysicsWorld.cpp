/*
 * Runs a Bullet dynamics world behind PhysicsWorld and keeps it in step with the node tree.
 * Adding, removing or rebuilding a component mostly just queues it; Flush later turns queued
 * rigidbodies and then colliders into PhysicsBody records, each owning one Bullet object. A fixed
 * step flushes, copies node poses into Bullet, simulates, writes the results back to the nodes,
 * sends trigger-enter calls and flushes again. Ray, sphere and overlap queries flush first but do
 * not copy poses, so they test the poses last given to Bullet.
 */
#include "Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Physics/Collider.h"
#include "Physics/PhysicsBody.h"
#include "Physics/Rigidbody.h"

namespace orrin {

namespace {

// Broadphase groups. Static geometry never pairs with static geometry or with
// kinematic bodies (nothing would come of it); triggers pair with whatever
// moves, and moving triggers also with static geometry.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupStatic = 1 << 1;
constexpr int kGroupKinematic = 1 << 2;
constexpr int kGroupMovingTrigger = 1 << 3;
constexpr int kGroupStaticTrigger = 1 << 4;

// Bullet pairs two objects when each one's mask contains the other's group, so the masks must stay
// symmetric. For example, kMaskStatic includes kGroupMovingTrigger and kMaskMovingTrigger includes
// kGroupStatic; dropping either side would end that pairing.
constexpr int kMaskDynamic =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupMovingTrigger | kGroupStaticTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupMovingTrigger | kGroupStaticTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupMovingTrigger;
constexpr int kMaskMovingTrigger = kMaskDynamic;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupMovingTrigger;

// Queries longer than this are cut short; the level fits in 60 x 60 units.
constexpr float kMaxQueryDistance = 10000.0f;

// Layer 3 passes when bit 3 of the mask is set, for example mask 8. A layer outside 0 to 31
// matches no mask, and the range test also keeps the shift defined.
bool LayerIn(const Collider* c, int32_t mask) {
    const int layer = c->GetNode()->GetLayer();
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) & (1u << layer)) != 0;
}

// A null collider is refused here, so callers can pass a failed ColliderAt lookup straight in.
bool Accepts(const Collider* c, int32_t mask, bool triggers) {
    return c && LayerIn(c, mask) && (triggers || !c->IsTrigger());
}

// The user pointer is set when a body is created. PhysicsBody records live on the heap, so it
// stays valid while the bodies vector is reordered.
PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Cheap pre-test: could any collider of this object pass the filter?
bool MayMatch(const btBroadphaseProxy* proxy, int32_t mask, bool triggers) {
    const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!b) return false;
    // One Bullet object can hold colliders on different layers, so a single match is enough to let
    // it through. The callbacks filter again once they know which collider was hit.
    for (const Collider* c : b->colliders)
        if (Accepts(c, mask, triggers)) return true;
    return false;
}

// Distances are compared squared, so 1e-10 means 1e-5 units. The absolute value is needed because
// q and -q are the same rotation; the dot product limit allows a turn of somewhat under a
// thousandth of a radian.
bool SamePose(const Vec3& pa, const Quat& qa, const Vec3& pb, const Quat& qb) {
    const Vec3 d = pa - pb;
    if (glm::dot(d, d) > 1e-10f) return false;
    return std::fabs(glm::dot(qa, qb)) > 1.0f - 1e-7f;
}

// Keeps the nearest ray hit whose collider passes the filter. Overriding needsCollision replaces
// Bullet's group and mask test, so the broadphase groups above have no effect on queries.
struct RayCallback : btCollisionWorld::RayResultCallback {
    int32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    RayCallback(int32_t m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayMatch(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const PhysicsBody* b = BodyOf(r.m_collisionObject);
        Collider* c =
            b ? b->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        // Returning the old fraction leaves the ray unclipped, so things behind a refused collider
        // are still found. With a refused trigger at 0.2 and a wall at 0.6, the result is the
        // wall.
        if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The counterpart of RayCallback for a swept shape; it also keeps the contact point, which cannot
// be worked out from the distance along the path.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    int32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    SweepCallback(int32_t m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayMatch(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The fraction starts at 1, so the extra collider test lets a first hit at the very end of
        // the sweep count. The ray callback refuses that case.
        if (r.m_hitFraction >= m_closestHitFraction && collider) return m_closestHitFraction;
        const PhysicsBody* b = BodyOf(r.m_hitCollisionObject);
        Collider* c =
            b ? b->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Records whether the narrow phase found the two shapes touching.
struct TouchResult : btManifoldResult {
    bool touching = false;
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    // Closest-point algorithms may also report shapes that are merely near, with a positive
    // distance. Zero or less means contact or overlap. Nothing is stored in a manifold; one flag
    // is all the caller needs.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touching = true;
    }
};

}  // namespace

// Holds the Bullet world and all bookkeeping around it. A collider or rigidbody is known through
// the world_, body_ and pending_ fields on the component itself: body_ is set while it is placed,
// pending_ while it waits in a queue.
struct PhysicsWorldImpl {
    // The order of these members matters. The world points at the four declared before it, and
    // since members are destroyed in reverse order, it goes before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Shape of a body that has no enabled collider: it still moves, touching nothing.
    btSphereShape placeholder{0.01f};
    // Kept beside Bullet's own copy because ApplySettings hands it to each body that uses gravity.
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    PhysicsWorld* owner = nullptr;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> rigidbodies;
    std::vector<Collider*> pendingColliders;
    // The batch Flush is working on. It is a member so that its capacity is reused from one flush
    // to the next.
    std::vector<Collider*> placing;
    std::vector<Rigidbody*> pendingBodies;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;

    using Pair = std::pair<Collider*, Collider*>;
    std::vector<Pair> overlaps;  // trigger overlaps after the last step
    std::vector<Pair> current;
    std::vector<Pair> entered;
    // References held while handlers run, since a handler may destroy a collider that is still
    // waiting for its call.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enterCalls;
    // Scratch stack for the tree walk in OverlapSphere, reused so that a query need not allocate
    // one.
    btNodeStack nodeStack;
    int64_t steps = 0;

    PhysicsWorldImpl() {
        world.setGravity(ToBt(gravity));
        // Static objects sleep and have their bounds refreshed only when moved.
        world.setForceUpdateAllAabbs(false);
        overlaps.reserve(64);
        current.reserve(64);
        entered.reserve(16);
        enterCalls.reserve(16);
    }

    // ---- placing colliders and bodies ----

    void Pend(Collider* c) {
        // The flag keeps a collider from being queued twice, however many changes arrive before
        // the next flush.
        if (!c->pending_) {
            c->pending_ = true;
            pendingColliders.push_back(c);
        }
    }
    void PendBody(Rigidbody* rb) {
        if (!rb->pending_) {
            rb->pending_ = true;
            pendingBodies.push_back(rb);
        }
    }

    // Walks up from the collider's own node. A Rigidbody without a body_ is passed over, so one
    // that is still queued or was skipped for its mass does not hide a usable one higher up.
    static Rigidbody* NearestRigidbody(const Collider* c) {
        for (const Node* n = c->GetNode(); n; n = n->GetParent())
            for (auto& comp : n->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_) return rb;
        return nullptr;
    }

    // Only the centre goes through the full node transform. The size of the shape is not part of
    // the pose: BuildShape receives the scale separately.
    static void PoseOf(const Collider* c, Vec3& position, Quat& rotation) {
        const Node* n = c->GetNode();
        position = n->TransformPoint(c->Center());
        rotation = n->Rotation();
    }

    // Chooses the broadphase filter from the body's kind. Bullet takes group and mask at the
    // moment of adding, so a change between kinematic and dynamic needs a removal and a new call
    // here, as ApplySettings does.
    void AddToBullet(PhysicsBody* b) {
        int group = kGroupStatic, mask = kMaskStatic;
        switch (b->kind) {
            case PhysicsBody::Kind::Static:
                break;
            case PhysicsBody::Kind::Trigger:
                group = b->rigidbody ? kGroupMovingTrigger : kGroupStaticTrigger;
                mask = b->rigidbody ? kMaskMovingTrigger : kMaskStaticTrigger;
                break;
            case PhysicsBody::Kind::Dynamic:
                if (b->colliders.empty()) {
                    // Group and mask zero pair with nothing, so a body on the placeholder sphere
                    // moves without touching anything.
                    group = mask = 0;
                } else if (b->rigidbody->IsKinematic()) {
                    group = kGroupKinematic;
                    mask = kMaskKinematic;
                } else {
                    group = kGroupDynamic;
                    mask = kMaskDynamic;
                }
                break;
        }
        if (b->kind == PhysicsBody::Kind::Dynamic)
            world.addRigidBody(b->Body(), group, mask);
        else
            world.addCollisionObject(b->object.get(), group, mask);
        b->inBulletWorld = true;
        if (b->kind != PhysicsBody::Kind::Dynamic) world.updateSingleAabb(b->object.get());
    }

    void RemoveFromBullet(PhysicsBody* b) {
        // Makes a second removal harmless, which DestroyBody relies on when the body has already
        // been taken out.
        if (!b->inBulletWorld) return;
        // The dynamics world recognises a rigid body in this call and also drops it from its own
        // body lists.
        world.removeCollisionObject(b->object.get());
        b->inBulletWorld = false;
    }

    // Fills the gap with the last entry, so the order of bodies is not kept: removing B from A, B,
    // C, D leaves A, D, C. The record is freed here, and b must not be used afterwards.
    void DestroyBody(PhysicsBody* b) {
        RemoveFromBullet(b);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].get() == b) {
                bodies[i] = std::move(bodies.back());
                bodies.pop_back();
                break;
            }
    }

    // Gives a collider a Bullet object of its own, used for triggers and for static geometry. rb
    // is the body a trigger rides on, or null for something that stays put.
    void CreateOwn(Collider* c, PhysicsBody::Kind kind, Rigidbody* rb) {
        auto b = std::make_unique<PhysicsBody>();
        b->kind = kind;
        b->node = c->GetNode();
        b->rigidbody = rb;
        b->colliders.push_back(c);
        b->object = std::make_unique<btCollisionObject>();
        btCollisionObject* o = b->object.get();
        o->setCollisionShape(c->shape_->shape.get());
        o->setUserPointer(b.get());
        int flags = o->getCollisionFlags();
        if (kind == PhysicsBody::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        // Bullet skips a pair when both objects are inactive. Keeping a riding trigger awake lets
        // it be tested against sleeping static objects.
        o->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        Vec3 p;
        Quat q;
        PoseOf(c, p, q);
        o->setWorldTransform(ToBt(p, q));
        o->setInterpolationWorldTransform(o->getWorldTransform());
        // Recording the pose now lets the next SyncIn see that nothing moved and leave the object
        // alone.
        b->syncedPosition = p;
        b->syncedRotation = q;
        c->body_ = b.get();
        AddToBullet(b.get());
        bodies.push_back(std::move(b));
    }

    // Kinematic bodies get mass zero, so forces and contacts cannot push them. Without colliders
    // there is no real shape to measure, so the inertia falls back to the mass on each axis: mass
    // 2 gives (2, 2, 2).
    void UpdateMass(PhysicsBody* b) {
        Rigidbody* rb = b->rigidbody;
        btRigidBody* body = b->Body();
        if (rb->IsKinematic()) {
            body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            const float m = rb->Mass();
            btVector3 inertia(m, m, m);
            if (!b->colliders.empty()) body->getCollisionShape()->calculateLocalInertia(m, inertia);
            body->setMassProps(m, inertia);
        }
        // The world-space inertia depends on the rotation, so the pose must be set before
        // UpdateMass is called.
        body->updateInertiaTensor();
    }

    // Applies the Rigidbody's settings to its Bullet body, in place.
    void ApplySettings(PhysicsBody* b) {
        Rigidbody* rb = b->rigidbody;
        btRigidBody* body = b->Body();
        // Bullet sorts a body into its lists and filters when it is added. Flags, mass and shape
        // are therefore changed while it is out of the world.
        RemoveFromBullet(b);
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb->IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        btCollisionShape* shape = &placeholder;
        b->offset.setIdentity();
        // A lone collider is used directly instead of through the compound. The Bullet body then
        // sits at the collider's centre and offset records the difference. With an unrotated node
        // at (5, 0, 0) and a child at (0, 1, 0), the Bullet body is at (5, 1, 0), and SyncOut
        // takes the offset off again.
        if (b->colliders.size() == 1) {
            shape = b->compound->getChildShape(0);
            b->offset = b->compound->getChildTransform(0);
        } else if (b->colliders.size() > 1) {
            shape = b->compound.get();
        }
        body->setCollisionShape(shape);
        const btTransform pose = ToBt(b->node->Position(), b->node->Rotation()) * b->offset;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        UpdateMass(b);
        body->setAngularFactor(btVector3(rb->FreezeRotationX() ? 0.0f : 1.0f,
                                         rb->FreezeRotationY() ? 0.0f : 1.0f,
                                         rb->FreezeRotationZ() ? 0.0f : 1.0f));
        int bodyFlags = body->getFlags();
        if (rb->UseGravity())
            bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
        else
            bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        body->setFlags(bodyFlags);
        // Bullet stores gravity as a force, multiplied by the mass, so this has to come after
        // UpdateMass.
        body->setGravity(rb->UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
        if (rb->IsKinematic()) {
            // A body that was moving when it became kinematic would otherwise keep its old
            // velocity.
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        AddToBullet(b);
        // Adding resets the gravity of bodies that take the world's.
        if (!rb->UseGravity()) body->setGravity(btVector3(0, 0, 0));
    }

    // Refuses zero, negative, infinite and NaN masses. The warning appears once, until
    // AddRigidbody or RebuildRigidbody clears the flag.
    bool ValidMass(Rigidbody* rb) {
        const float m = rb->Mass();
        if (std::isfinite(m) && m > 0) return true;
        if (!rb->reportedInvalid_) {
            rb->reportedInvalid_ = true;
            Log::Warning("Rigidbody on '" + rb->NodeName() + "': mass " + std::to_string(m) +
                             " is not a positive number; the body is skipped",
                         rb);
        }
        return false;
    }

    // Starts the body on the placeholder shape with no colliders; Place attaches them later
    // through AddChild. ApplySettings then sets the pose, mass and flags and adds it to the world.
    void CreateRigidbody(Rigidbody* rb) {
        auto b = std::make_unique<PhysicsBody>();
        b->kind = PhysicsBody::Kind::Dynamic;
        b->node = rb->GetNode();
        b->rigidbody = rb;
        // No bounding tree: our compounds hold one or two shapes, and the
        // tree would allocate on every query.
        b->compound = std::make_unique<btCompoundShape>(false, 2);
        btRigidBody::btRigidBodyConstructionInfo info(rb->Mass(), nullptr, &placeholder);
        info.m_friction = 0.5f;
        b->object = std::make_unique<btRigidBody>(info);
        btRigidBody* body = b->Body();
        body->setUserPointer(b.get());
        // The body never falls asleep, so its bounds are refreshed at each step and a changed
        // velocity or node pose takes effect without a wake-up call.
        body->forceActivationState(DISABLE_DEACTIVATION);
        // Bullet's damping stays off because SyncOut applies the drag itself.
        body->setDamping(0, 0);
        const Vec3 p = b->node->Position();
        const Quat q = b->node->Rotation();
        b->syncedPosition = p;
        b->syncedRotation = q;
        rb->body_ = b.get();
        PhysicsBody* raw = b.get();
        bodies.push_back(std::move(b));
        ApplySettings(raw);
        if (!rb->IsKinematic()) {
            // Restores the velocity that DetachBody saved, so a body that is removed and added
            // again carries on moving. This follows ApplySettings because that call sets up the
            // mass and adds the body to the world.
            body->setLinearVelocity(ToBt(rb->pendingVelocity_));
            body->setAngularVelocity(ToBt(rb->pendingAngularVelocity_));
        }
    }

    // Adds a solid collider to a moving body. Child i of the compound must belong to colliders[i],
    // since hits and overlap tests map between them by index.
    void AddChild(PhysicsBody* b, Collider* c) {
        const Node* bodyNode = b->node;
        const Quat inv = glm::inverse(bodyNode->Rotation());
        Vec3 p;
        Quat q;
        PoseOf(c, p, q);
        // The pose relative to the body's node. With an unrotated node at (10, 0, 0) and a
        // collider centred at (10, 2, 0), the child goes to (0, 2, 0).
        const btTransform local = ToBt(inv * (p - bodyNode->Position()), inv * q);
        b->compound->addChildShape(local, c->shape_->shape.get());
        b->colliders.push_back(c);
        c->body_ = b;
        ApplySettings(b);
    }

    // Forgets the trigger overlaps of a collider that is leaving the world, so no stale pointer
    // stays behind. If it is put back while still inside a trigger, that counts as a new entry.
    // erase_if keeps the remaining pairs sorted, which Triggers depends on.
    void DropPairs(const Collider* c) {
        std::erase_if(overlaps, [c](const Pair& p) { return p.first == c || p.second == c; });
    }

    // Takes the collider out of whatever Bullet object holds it.
    void Detach(Collider* c) {
        PhysicsBody* b = c->body_;
        if (!b) return;
        c->body_ = nullptr;
        DropPairs(c);
        if (b->kind != PhysicsBody::Kind::Dynamic) {
            // Triggers and static colliders own their Bullet object, so the whole record goes. b
            // is invalid from here on.
            DestroyBody(b);
            return;
        }
        for (size_t i = 0; i < b->colliders.size(); ++i)
            if (b->colliders[i] == c) {
                // Bullet moves the last child into the removed slot; mirror it.
                b->compound->removeChildShapeByIndex(static_cast<int>(i));
                b->colliders[i] = b->colliders.back();
                b->colliders.pop_back();
                break;
            }
        // The number of children decides between placeholder, single shape and compound, and it
        // affects offset and inertia, so everything is applied again.
        ApplySettings(b);
    }

    // Takes a Rigidbody out of the world and queues its colliders again. The next flush gives them
    // to a Rigidbody higher up the tree or makes them static.
    void DetachBody(Rigidbody* rb) {
        PhysicsBody* b = rb->body_;
        if (!b) return;
        btRigidBody* body = b->Body();
        // Read before the Bullet body is destroyed; CreateRigidbody uses these values if the
        // component comes back.
        rb->pendingVelocity_ = FromBt(body->getLinearVelocity());
        rb->pendingAngularVelocity_ = FromBt(body->getAngularVelocity());
        for (Collider* c : b->colliders) {
            c->body_ = nullptr;
            DropPairs(c);
            if (c->world_) Pend(c);
        }
        b->colliders.clear();
        // Triggers that rode on this body: placed again, as static or on another body.
        for (size_t i = 0; i < bodies.size();) {
            PhysicsBody* t = bodies[i].get();
            if (t->kind == PhysicsBody::Kind::Trigger && t->rigidbody == rb) {
                Collider* c = t->colliders[0];
                Detach(c);  // destroys t, so do not advance
                if (c->world_) Pend(c);
                continue;
            }
            ++i;
        }
        // Cleared so that NearestRigidbody no longer finds this component when the queued
        // colliders are placed.
        rb->body_ = nullptr;
        DestroyBody(b);
    }

    // Turns one queued collider into a Bullet object or a child of one. An invalid collider is
    // left without a body and is not queued again; RebuildCollider, or removing and adding it,
    // gives it another try.
    void Place(Collider* c) {
        // Absolute values, so a mirrored node with a negative scale still yields positive sizes.
        const Vec3 scale = glm::abs(c->GetNode()->LossyScale());
        std::string why;
        if (!c->Validate(scale, why)) {
            if (!c->reportedInvalid_) {
                c->reportedInvalid_ = true;
                Log::Warning(std::string(c->TypeName()) + " on '" + c->NodeName() + "': " + why +
                                 "; the collider is skipped",
                             c);
            }
            return;
        }
        // The shape survives a Detach, so moving a collider from one body to another does not
        // build it again. RebuildCollider clears it when it must change.
        if (!c->shape_) c->shape_ = c->BuildShape(scale);
        Rigidbody* rb = NearestRigidbody(c);
        if (c->IsTrigger()) {
            CreateOwn(c, PhysicsBody::Kind::Trigger, rb);
        } else if (c->StandsAlone()) {
            if (rb && !rb->IsKinematic() && !c->reportedInvalid_) {
                c->reportedInvalid_ = true;
                Log::Warning(std::string(c->TypeName()) + " on '" + c->NodeName() +
                                 "': a mesh cannot be part of a moving body; it stays static",
                             c);
            }
            CreateOwn(c, PhysicsBody::Kind::Static, nullptr);
        } else if (rb) {
            AddChild(rb->body_, c);
        } else {
            CreateOwn(c, PhysicsBody::Kind::Static, nullptr);
        }
    }

    // Colliders below a new body that should now move with it.
    void Claim(Rigidbody* rb) {
        for (Collider* c : rb->GetNode()->GetComponentsInChildren<Collider>(false)) {
            // A collider without a body needs no help here: if it is queued, it will find its
            // Rigidbody itself in Place.
            if (c->world_ != owner || !c->body_ || c->StandsAlone()) continue;
            if (NearestRigidbody(c) != rb) continue;
            const PhysicsBody* b = c->body_;
            const bool wrong = c->IsTrigger() ? b->rigidbody != rb : b->kind != PhysicsBody::Kind::Dynamic;
            if (!wrong) continue;
            // Queued at this point, the collider is placed again within the same flush, because
            // Flush handles colliders after bodies.
            Detach(c);
            Pend(c);
        }
    }

    // Carries out the queued work. Bodies come first because Place looks for a Rigidbody that
    // already has a body_; in the other order, a collider added together with its Rigidbody would
    // end up static.
    void Flush() {
        if (pendingBodies.empty() && pendingColliders.empty()) return;
        for (size_t i = 0; i < pendingBodies.size(); ++i) {
            Rigidbody* rb = pendingBodies[i];
            rb->pending_ = false;
            if (rb->world_ != owner || rb->body_ || !ValidMass(rb)) continue;
            CreateRigidbody(rb);
            Claim(rb);
        }
        pendingBodies.clear();
        // The swap leaves an empty queue for anything pended while this batch is walked, and both
        // vectors keep their capacity.
        placing.swap(pendingColliders);
        for (Collider* c : placing) {
            c->pending_ = false;
            if (c->world_ != owner || c->body_) continue;
            Place(c);
        }
        placing.clear();
    }

    // ---- the step ----

    void SyncIn() {
        for (auto& up : bodies) {
            PhysicsBody* b = up.get();
            if (b->kind == PhysicsBody::Kind::Dynamic) {
                btRigidBody* body = b->Body();
                const Vec3 p = b->node->Position();
                const Quat q = b->node->Rotation();
                if (b->rigidbody->IsKinematic()) {
                    // Bullet derives the kinematic velocity from the last two poses.
                    body->setWorldTransform(ToBt(p, q) * b->offset);
                } else if (!SamePose(p, q, b->syncedPosition, b->syncedRotation)) {
                    // Reached when something other than the simulation moved the node. Setting the
                    // interpolation pose as well makes this a jump, with no motion between the two
                    // poses. The velocity is kept.
                    body->setWorldTransform(ToBt(p, q) * b->offset);
                    body->setInterpolationWorldTransform(body->getWorldTransform());
                }
                b->syncedPosition = p;
                b->syncedRotation = q;
                continue;
            }
            Vec3 p;
            Quat q;
            PoseOf(b->colliders[0], p, q);
            // The comparison is with the last pose sent to Bullet, so a slow drift of tiny moves
            // is still passed on once it adds up past the tolerance.
            if (SamePose(p, q, b->syncedPosition, b->syncedRotation)) continue;
            b->object->setWorldTransform(ToBt(p, q));
            b->object->setInterpolationWorldTransform(b->object->getWorldTransform());
            b->syncedPosition = p;
            b->syncedRotation = q;
            // Bullet does not refresh the bounds of sleeping objects by itself here, so without
            // this call a moved static collider would still be looked up at its old place.
            if (b->inBulletWorld) world.updateSingleAabb(b->object.get());
        }
    }

    // Applies drag and the speed limit, then writes simulated poses to the nodes. Kinematic bodies
    // are left out because their nodes drive them. The adjusted velocity first affects movement in
    // the next step, as this one has already been integrated.
    void SyncOut(float dt) {
        for (auto& up : bodies) {
            PhysicsBody* b = up.get();
            if (b->kind != PhysicsBody::Kind::Dynamic || b->rigidbody->IsKinematic()) continue;
            Rigidbody* rb = b->rigidbody;
            btRigidBody* body = b->Body();
            btVector3 v = body->getLinearVelocity();
            // Dividing cannot turn the velocity around, however large the drag. With dt 0.02 and
            // drag 5, a speed of 10 becomes 10 / 1.1, about 9.09.
            if (rb->Drag() > 0) v /= (1.0f + dt * rb->Drag());
            const float cap = rb->MaxLinearVelocity();
            const float len2 = v.length2();
            // Shortens the vector and keeps its direction: (30, 40, 0) has length 50, so a cap of
            // 25 halves it to (15, 20, 0).
            if (len2 > cap * cap && len2 > 0) v *= cap / std::sqrt(len2);
            body->setLinearVelocity(v);
            if (rb->AngularDrag() > 0)
                body->setAngularVelocity(body->getAngularVelocity() / (1.0f + dt * rb->AngularDrag()));
            const btTransform t = body->getWorldTransform() * b->offset.inverse();
            const Vec3 p = FromBt(t.getOrigin());
            const Quat q = glm::normalize(FromBt(t.getRotation()));
            b->node->SetPosition(p);
            b->node->SetRotation(q);
            // Read back from the node instead of storing p and q, so rounding inside the node's
            // transform does not look like an outside move in the next SyncIn.
            b->syncedPosition = b->node->Position();
            b->syncedRotation = b->node->Rotation();
        }
    }

    static Rigidbody* RiderOf(const PhysicsBody* b) { return b->rigidbody; }

    static void Send(Node* node, Collider& other) {
        if (!node) return;
        auto& comps = node->Components();
        // Goes by index and checks the size on each pass, since a handler may change the component
        // list and would invalidate an iterator.
        for (size_t i = 0; i < comps.size(); ++i)
            if (auto* beh = dynamic_cast<Behaviour*>(comps[i].get()); beh && beh->IsActiveAndEnabled())
                beh->OnTriggerEnter(other);
    }

    // Tells self's side about other. A collider on a child node reports to its own node and to the
    // Rigidbody's node; when both are the same node, it is told once.
    static void SendBoth(Collider& self, Collider& other) {
        Node* node = self.GetNode();
        Send(node, other);
        Rigidbody* rb = self.AttachedRigidbody();
        if (rb && rb->GetNode() != node) Send(rb->GetNode(), other);
    }

    // Collects the touching trigger pairs of this step and sends OnTriggerEnter for those that
    // were not there after the previous one.
    void Triggers() {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const PhysicsBody* b0 = BodyOf(m->getBody0());
            const PhysicsBody* b1 = BodyOf(m->getBody1());
            if (!b0 || !b1) continue;
            if (b0->kind != PhysicsBody::Kind::Trigger && b1->kind != PhysicsBody::Kind::Trigger) continue;
            if (RiderOf(b0) && RiderOf(b0) == RiderOf(b1)) continue;  // parts of one body
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Bullet keeps contact points for shapes that are close but still apart; these do
                // not count as overlap.
                if (pt.getDistance() > 0) continue;
                Collider* c0 = b0->ColliderAt(pt.m_index0);
                Collider* c1 = b1->ColliderAt(pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                // Ordering the two pointers makes (A, B) and (B, A) the same entry, so sort and
                // unique can remove repeats from several contact points.
                current.emplace_back(std::min(c0, c1), std::max(c0, c1));
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        entered.clear();
        // Both lists must be sorted for this. With AB and CD before and AB and EF now, only EF is
        // entered; the end of CD is not reported.
        std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(),
                            std::back_inserter(entered));
        // Done before any handler runs, so that a handler which removes a collider has its pairs
        // dropped from the new list.
        overlaps.swap(current);
        if (entered.empty()) return;
        enterCalls.clear();
        for (auto& [a, b] : entered) enterCalls.emplace_back(Ref<Collider>(a), Ref<Collider>(b));
        for (auto& [a, b] : enterCalls) {
            if (a && b) SendBoth(*a, *b);
            // Tested again because the first handler may have destroyed either collider.
            if (a && b) SendBoth(*b, *a);
        }
    }

    // ---- queries ----

    bool SphereTouches(const btCollisionObjectWrapper& sphere, const btCollisionShape* shape,
                       const btCollisionObject* object, const btTransform& transform) {
        // The transform is passed separately from the object, so one child of a compound can be
        // tested at its own pose.
        btCollisionObjectWrapper other(nullptr, shape, object, transform, -1, -1);
        btCollisionAlgorithm* algo =
            dispatcher.findAlgorithm(&sphere, &other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algo) return false;
        TouchResult result(&sphere, &other);
        algo->processCollision(&sphere, &other, world.getDispatchInfo(), &result);
        // The algorithm was built in memory from the dispatcher, so it is destroyed by hand and
        // then given back; delete would be wrong here.
        algo->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algo);
        return result.touching;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world (an engine torn down in an unusual
    // order): they must find it gone rather than dangling.
    for (Collider* c : impl_->colliders) {
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->pending_ = false;
        c->shape_.reset();
    }
    for (Rigidbody* rb : impl_->rigidbodies) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->pending_ = false;
    }
    // The Bullet world holds plain pointers to these objects, so they come out before clear()
    // frees them.
    for (auto& b : impl_->bodies) impl_->RemoveFromBullet(b.get());
    impl_->bodies.clear();
}

// The order matters: Flush gives new components a body, SyncIn poses it, and SyncOut runs before
// Triggers so that handlers see nodes where the step left them.
void PhysicsWorld::FixedStep(float fixedDt) {
    PhysicsWorldImpl& w = *impl_;
    w.Flush();
    w.SyncIn();
    // With zero substeps allowed, Bullet advances by exactly the given time and keeps no remainder
    // for later. The caller is responsible for a steady step length.
    w.world.stepSimulation(fixedDt, 0, fixedDt);
    ++w.steps;
    w.SyncOut(fixedDt);
    w.Triggers();
    // Trigger handlers may have switched things on or off.
    w.Flush();
}

Vec3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Each Bullet body has its own gravity value, so existing ones are updated here. Bodies that
    // opted out keep zero.
    for (auto& b : impl_->bodies)
        if (b->kind == PhysicsBody::Kind::Dynamic && b->rigidbody->UseGravity())
            b->Body()->setGravity(ToBt(gravity));
}

// Finds the nearest accepted collider along the ray. hit is written only on success, so it keeps
// its old contents when the result is false.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, bool hitTriggers) {
    impl_->Flush();
    const Vec3 dir = Math::Normalize(direction);
    // Written as a negated comparison so that a NaN distance is refused too. A direction that
    // normalises to zero gives no ray.
    if (dir == Vec3(0.0f) || !(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb(mask.value, hitTriggers);
    cb.m_flags = 0;
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->AttachedRigidbody();
    // The fraction is relative to the shortened length: 0.25 of a 40 unit ray is a distance of 10.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = Math::Normalize(FromBt(cb.normal));
    return true;
}

// Sweeps a sphere along the direction. Unlike Raycast, it accepts a distance of zero, but the
// radius must be positive.
bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, bool hitTriggers) {
    PhysicsWorldImpl& w = *impl_;
    w.Flush();
    const Vec3 dir = Math::Normalize(direction);
    if (dir == Vec3(0.0f) || !(radius > 0) || !(maxDistance >= 0)) return false;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb(mask.value, hitTriggers);
    w.world.convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->AttachedRigidbody();
    // This is how far the sphere's centre travels, not the distance to the contact point. A sphere
    // of radius 0.5 dropped from 5 units above a floor stops at about 4.5.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = FromBt(cb.point);
    hit.normal = Math::Normalize(FromBt(cb.normal));
    return true;
}

// Fills results with the accepted colliders that touch the sphere and returns their count. The
// vector is emptied first, even if the radius is then refused, and the pointers in it are not
// owned by the caller.
int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                                LayerMask mask, bool hitTriggers) {
    PhysicsWorldImpl& w = *impl_;
    results.clear();
    w.Flush();
    if (!(radius >= 0)) return 0;

    // A radius of zero is allowed and acts as a point test, using a tiny sphere so that the shape
    // has some size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    const btCollisionObjectWrapper sphereWrap(nullptr, &sphere, &probe, probe.getWorldTransform(), -1, -1);

    // Called for each tree leaf whose bounding box meets the sphere's box. A box match is only a
    // candidate; SphereTouches then decides with the real shapes.
    struct Collect : btDbvt::ICollide {
        PhysicsWorldImpl* w;
        const btCollisionObjectWrapper* sphere;
        std::vector<Collider*>* out;
        int32_t mask;
        bool triggers;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const PhysicsBody* b = BodyOf(object);
            if (!b) return;
            for (size_t i = 0; i < b->colliders.size(); ++i) {
                Collider* c = b->colliders[i];
                if (!Accepts(c, mask, triggers)) continue;
                if (std::find(out->begin(), out->end(), c) != out->end()) continue;
                btTransform t = object->getWorldTransform();
                const btCollisionShape* shape = object->getCollisionShape();
                // Children of a compound are tested one by one, so that only those really touched
                // are reported. Otherwise the object's own transform already includes the offset.
                if (b->UsesCompound()) {
                    t = t * b->compound->getChildTransform(static_cast<int>(i));
                    shape = b->compound->getChildShape(static_cast<int>(i));
                }
                if (w->SphereTouches(*sphere, shape, object, t)) out->push_back(c);
            }
        }
    } collect;
    collect.w = &w;
    collect.sphere = &sphereWrap;
    collect.out = &results;
    collect.mask = mask.value;
    collect.triggers = hitTriggers;
    const btDbvtVolume volume = btDbvtVolume::FromCR(ToBt(center), radius);
    // Bullet's tree broadphase keeps two trees, one for objects that moved recently and one for
    // those at rest, and both have to be searched.
    for (btDbvt& set : w.broadphase.m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, w.nodeStack, collect);
    return static_cast<int>(results.size());
}

// Only records and queues the collider; the shape and Bullet object are made at the next flush.
// Adding it twice has no effect.
void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_ == this) return;
    c->world_ = this;
    c->reportedInvalid_ = false;
    impl_->colliders.push_back(c);
    impl_->Pend(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    // Detach must come before the shape is released below, because the Bullet object refers to
    // that shape by plain pointer.
    impl_->Detach(c);
    if (c->pending_) {
        std::erase(impl_->pendingColliders, c);
        c->pending_ = false;
    }
    std::erase(impl_->colliders, c);
    c->world_ = nullptr;
    c->shape_.reset();
}

// For changes that affect the shape or the placement. The collider leaves Bullet at once and
// returns at the next flush, which a query also triggers.
void PhysicsWorld::RebuildCollider(Collider* c) {
    if (c->world_ != this) return;
    impl_->Detach(c);
    c->shape_.reset();
    c->reportedInvalid_ = false;
    impl_->Pend(c);
}

void PhysicsWorld::AddRigidbody(Rigidbody* rb) {
    if (rb->world_ == this) return;
    rb->world_ = this;
    rb->reportedInvalid_ = false;
    impl_->rigidbodies.push_back(rb);
    // Colliders already placed below it move over to it at the next flush.
    impl_->PendBody(rb);
}

// DetachBody runs first and queues the colliders again, so they stay in the world without this
// Rigidbody.
void PhysicsWorld::RemoveRigidbody(Rigidbody* rb) {
    if (rb->world_ != this) return;
    impl_->DetachBody(rb);
    if (rb->pending_) {
        std::erase(impl_->pendingBodies, rb);
        rb->pending_ = false;
    }
    std::erase(impl_->rigidbodies, rb);
    rb->world_ = nullptr;
}

void PhysicsWorld::RebuildRigidbody(Rigidbody* rb) {
    if (rb->world_ != this) return;
    // A live body is updated in place at once, so it keeps its colliders and, unless it is
    // kinematic, its velocity.
    if (rb->body_) {
        impl_->ApplySettings(rb->body_);
        return;
    }
    // A body skipped for bad settings gets another chance.
    rb->reportedInvalid_ = false;
    impl_->PendBody(rb);
}

// Counts Bullet objects, not colliders: a body with two solid colliders is one, a trigger riding
// on it is another, and queued components are not included.
int PhysicsWorld::ObjectCount() const {
    return impl_->world.getNumCollisionObjects();
}

int64_t PhysicsWorld::StepCount() const {
    return impl_->steps;
}

}  // namespace orrin
