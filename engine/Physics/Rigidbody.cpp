/*
 * Keeps a body's settings and passes its motion calls to the Bullet body behind body_. Enabling
 * hands the component to PhysicsWorld, and disabling, destroying or deleting it asks world_ to
 * take it out again. Mass, gravity, kinematic and freeze changes go through ApplySettings, which
 * has the world rebuild the body. Velocities set without a body wait in the pending fields,
 * whereas forces need a live one.
 */
#include "Physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "Core/Log.h"
#include "Physics/PhysicsBody.h"
#include "Physics/PhysicsWorld.h"

namespace orrin {

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveRigidbody(this);
}

void Rigidbody::OnEnable() {
    // Engine::Current() can be null, and then the component stays unregistered.
    if (Engine* e = Engine::Current()) e->GetSystem<PhysicsWorld>().AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveRigidbody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveRigidbody(this);
}

void Rigidbody::ApplySettings() {
    if (world_) world_->RebuildRigidbody(this);
}

void Rigidbody::SetMass(float mass) {
    // The finite test is needed for NaN, which would pass `mass <= 0`, as well as for infinity. A
    // refused mass leaves the old one and triggers no rebuild.
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Warning("Rigidbody on '" + NodeName() + "': mass " + std::to_string(mass) +
                         " is not a positive number; kept " + std::to_string(mass_),
                     this);
        return;
    }
    mass_ = mass;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    ApplySettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX_ = x;
    freezeRotationY_ = y;
    freezeRotationZ_ = z;
    ApplySettings();
}

Vec3 Rigidbody::Velocity() const {
    // A kinematic body without a Bullet body reads as zero, but a pending velocity stored earlier
    // is only hidden here, not cleared.
    if (!body_) return isKinematic_ ? Vec3(0.0f) : pendingVelocity_;
    return FromBt(body_->Body()->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (isKinematic_) return;
    if (!body_) {
        pendingVelocity_ = velocity;
        return;
    }
    body_->Body()->setLinearVelocity(ToBt(velocity));
}

Vec3 Rigidbody::AngularVelocity() const {
    if (!body_) return isKinematic_ ? Vec3(0.0f) : pendingAngularVelocity_;
    return FromBt(body_->Body()->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (isKinematic_) return;
    if (!body_) {
        pendingAngularVelocity_ = velocity;
        return;
    }
    // The setter writes the value straight in, so the per-axis factor is applied here. With a
    // factor of (1, 0, 1), a request for (0, 3, 0) becomes zero.
    body_->Body()->setAngularVelocity(ToBt(velocity) * body_->Body()->getAngularFactor());
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Without a body the force is dropped, not kept for later as a velocity would be.
    if (!body_ || isKinematic_) return;
    btRigidBody* b = body_->Body();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: at mass 2, an acceleration
            // of 3 becomes a force of 6.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the linear factor that Bullet's impulse calls
            // apply, so it is multiplied in here.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    btRigidBody* b = body_->Body();
    const btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not the world point. A zero
    // arm gives no spin.
    const btVector3 arm = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // Goes through an impulse, unlike AddForce, so that the arm also turns the body.
            b->applyImpulse(f * mass_, arm);
            break;
    }
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
    b.Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
        .Field("maxLinearVelocity", &Rigidbody::maxLinearVelocity_);
}

}  // namespace orrin
