#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class PhysicsWorld;
struct PhysicsBody;

// How AddForce changes the body's velocity.
enum class ForceMode {
    Force = 0,           // mass-dependent, spread over the next physics step
    Acceleration = 5,    // mass-independent, over the next step
    Impulse = 1,         // mass-dependent, at once
    VelocityChange = 2,  // mass-independent, at once
};

// A body that the physics world moves. Its colliders are the enabled
// non-trigger colliders on its node and below (down to the next Rigidbody).
// The world writes the body's pose into the node after every physics step;
// moving the node from code teleports the body.
class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;
    const char* TypeName() const override { return "Rigidbody"; }

    float Mass() const { return mass_; }
    void SetMass(float mass);
    float Drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = drag; }
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    // Rotation about each world axis locked (the player only turns by code).
    bool FreezeRotationX() const { return freezeRotationX_; }
    bool FreezeRotationY() const { return freezeRotationY_; }
    bool FreezeRotationZ() const { return freezeRotationZ_; }
    void SetFreezeRotation(bool x, bool y, bool z);
    // Speed limit enforced after every physics step.
    float MaxLinearVelocity() const { return maxLinearVelocity_; }
    void SetMaxLinearVelocity(float speed) { maxLinearVelocity_ = speed; }

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& velocity);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // True while the body is simulated (enabled, on an active node, valid mass).
    bool InWorld() const { return body_ != nullptr; }

    static void Describe(TypeBuilder<Rigidbody>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    void ApplySettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotationX_ = false;
    bool freezeRotationY_ = false;
    bool freezeRotationZ_ = false;
    float maxLinearVelocity_ = 1e16f;

    // Velocity set while the body is not in the world, applied when it joins.
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f};

    PhysicsWorld* world_ = nullptr;
    PhysicsBody* body_ = nullptr;
    bool pending_ = false;
    bool reportedInvalid_ = false;
};

}  // namespace orrin
