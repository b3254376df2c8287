/*
 * Runs a character in a fixed order each frame: input sets the movement direction, Move turns it
 * into velocity and a new position, and UpdateRotation then turns the node. The movement mode
 * decides what Move does: none and custom mode 0 stop the character, walking and falling share one
 * ground step, and other custom modes are left to overrides. Root motion, when on, replaces that
 * step. The direction holds a fraction of top speed, so speed and acceleration are applied only in
 * the ground step.
 */
#include "Kits/Character.h"

#include <algorithm>
#include <cmath>

#include "Animation/Animator.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Input/InputAction.h"
#include "Input/InputActionAsset.h"
#include "Kits/RootMotionController.h"
#include "Physics/Physics.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {
constexpr Vec3 kUp(0, 1, 0);
// How far below its feet the character still finds the ground while walking.
constexpr float kGroundSnap = 0.3f;
}  // namespace

void Character::OnCreate() {
    movementMode_ = startingMovementMode;
    OnSetup();
}

void Character::OnSetup() {
    if (inputActions.empty()) return;
    // actions_ keeps the asset alive for as long as the raw action pointer taken from it is used.
    actions_ = Resources::Load<InputActionAsset>(inputActions);
    if (!actions_) return;
    movementInputAction_ = actions_->FindAction("Movement");
    if (!movementInputAction_)
        Log::Warning(std::string(TypeName()) + " on '" + NodeName() + "': input actions '" + inputActions +
                         "' have no \"Movement\" action",
                     this);
}

void Character::OnEnable() {
    if (movementInputAction_) movementInputAction_->Enable();
}

void Character::OnDisable() {
    if (movementInputAction_) movementInputAction_->Disable();
}

void Character::OnUpdate() {
    const float dt = Time::deltaTime;
    HandleInput();
    Move(dt);
    UpdateRotation(dt);
}

void Character::SetMovementDirection(const Vec3& direction) {
    // Shorter vectors pass unchanged, so a half-tilted stick gives half speed; (3, 0, 4) becomes
    // (0.6, 0, 0.8).
    movementDirection_ = Math::ClampMagnitude(direction, 1.0f);
}

Vec2 Character::GetMovementInput() const {
    return movementInputAction_ ? movementInputAction_->ReadValue<Vec2>() : Vec2(0.0f);
}

float Character::GetMaxSpeed() const {
    float s = maxWalkSpeed;
    // Both multipliers can apply at once: 5 * 1.5 * 0.5 gives 3.75 with the defaults.
    if (sprinting_) s *= sprintSpeedMultiplier;
    if (crouching_) s *= crouchSpeedMultiplier;
    return s;
}

void Character::SetMovementMode(MovementMode mode, int customMode) {
    movementMode_ = mode;
    customMovementMode_ = mode == MovementMode::Custom ? customMode : 0;
    // Drops the speed gathered while falling, so it isn't carried into walking.
    if (mode == MovementMode::Walking) velocity_.y = 0;
}

Vec3 Character::GetPosition() const {
    return GetNode()->Position();
}
Vec3 Character::GetUpVector() const {
    return GetNode()->Up();
}
Vec3 Character::GetForwardVector() const {
    return GetNode()->Forward();
}

Animator* Character::GetAnimator() const {
    return GetNode()->GetComponentInChildren<Animator>();
}

RootMotionController* Character::GetRootMotionController() const {
    return GetNode()->GetComponentInChildren<RootMotionController>();
}

Vec3 Character::RelativeTo(const Vec3& v, const Node* frame, bool planar) {
    if (!frame) return v;
    if (!planar) return frame->Right() * v.x + frame->Up() * v.y + frame->Forward() * v.z;
    Vec3 forward = Math::Normalize(Math::ProjectOnPlane(frame->Forward(), kUp));
    // A camera looking straight down: its up is where it looks on the ground.
    if (forward == Vec3(0.0f)) forward = Math::Normalize(Math::ProjectOnPlane(frame->Up(), kUp));
    // With forward (0, 0, 1) this gives right (1, 0, 0); up and forward are perpendicular unit
    // vectors, so the result needs no normalizing.
    const Vec3 right = glm::cross(kUp, forward);
    return right * v.x + kUp * v.y + forward * v.z;
}

void Character::HandleInput() {
    // Without a movement action, a direction set by code stays in force. With one, it is
    // overwritten on each call, by zero when there is no input.
    if (!movementInputAction_) return;
    const Vec2 v = GetMovementInput();
    const Vec3 d(v.x, 0, v.y);
    SetMovementDirection(cameraTransform ? RelativeTo(d, cameraTransform.Get()) : d);
}

void Character::RotateTowards(const Vec3& direction, float deltaTime) {
    const Vec3 up = GetUpVector();
    const Vec3 flat = Math::Normalize(Math::ProjectOnPlane(direction, up));
    // A direction along the character's up has no flat part to face, so the rotation is kept.
    if (flat == Vec3(0.0f)) return;
    Node* n = GetNode();
    n->SetRotation(
        Math::RotateTowards(n->Rotation(), Math::LookRotation(flat, up), rotationRate * deltaTime));
}

void Character::UpdateRotation(float deltaTime) {
    if (IsDisabled()) return;
    switch (rotationMode) {
        case RotationMode::OrientToMovement:
            if (glm::dot(movementDirection_, movementDirection_) > 1e-8f)
                RotateTowards(movementDirection_, deltaTime);
            break;
        case RotationMode::OrientToCameraViewDirection:
            if (cameraTransform) RotateTowards(cameraTransform->Forward(), deltaTime);
            break;
        case RotationMode::None:
        case RotationMode::Custom:
            break;
    }
}

void Character::ApplyRootMotion() {
    RootMotionController* rm = GetRootMotionController();
    if (!rm) return;
    const float dt = Time::deltaTime;
    const Vec3 delta = rm->ConsumeDeltaPosition();
    Node* n = GetNode();
    n->SetPosition(n->Position() + delta);
    n->SetRotation(rm->ConsumeDeltaRotation() * n->Rotation());
    // Velocity is derived from the move just made, so GetVelocity reports root motion too; the
    // check keeps a zero dt from dividing.
    velocity_ = dt > 0 ? delta / dt : Vec3(0.0f);
}

void Character::WalkOnGround(float dt) {
    const Vec3 wanted = movementDirection_ * GetMaxSpeed();
    Vec3 flat(velocity_.x, 0, velocity_.z);
    const bool pushing = glm::dot(wanted, wanted) > 1e-8f;
    // Limits the change of horizontal velocity per frame: at 20 and a dt of 0.02 it moves by at
    // most 0.4, and going from 0 to 5 takes 0.25 seconds.
    flat = Math::MoveTowards(flat, wanted, (pushing ? maxAcceleration : brakingDeceleration) * dt);
    velocity_.x = flat.x;
    velocity_.z = flat.z;
    if (movementMode_ == MovementMode::Falling)
        velocity_.y += Physics::Gravity().y * gravityScale * dt;
    else
        velocity_.y = 0;

    Node* n = GetNode();
    Vec3 p = n->Position() + velocity_ * dt;
    if (groundMask.value != 0) {
        // Feet at the node's origin; look for ground from a little above them.
        RaycastHit hit;
        // The ray starts 0.5 above the feet, so it can also find ground the step has sunk into. A
        // fast fall lengthens it: at -20 with a dt of 0.02 the frame's drop is 0.4, which replaces
        // the 0.3 snap and makes reach 0.9.
        const float reach = 0.5f + std::max(kGroundSnap, -velocity_.y * dt);
        // Walking accepts a hit up to 0.8 from the ray's start, 0.3 below the feet; falling
        // accepts the ray's whole length.
        const bool ground =
            Physics::Raycast(p + kUp * 0.5f, -kUp, hit, reach + 0.5f, groundMask, false) &&
            hit.distance <= 0.5f + (movementMode_ == MovementMode::Walking ? kGroundSnap : reach);
        // A falling character that still moves upwards is not pulled down to the ground.
        if (ground && (movementMode_ == MovementMode::Walking || velocity_.y <= 0)) {
            p.y = hit.point.y;
            if (movementMode_ == MovementMode::Falling) SetMovementMode(MovementMode::Walking);
        } else if (!ground && movementMode_ == MovementMode::Walking) {
            // Gravity starts with the next frame, as this frame's velocity is already applied.
            SetMovementMode(MovementMode::Falling);
        }
    }
    n->SetPosition(p);
}

void Character::Move(float deltaTime) {
    if (IsDisabled() || IsStandingStill()) {
        velocity_ = Vec3(0.0f);
        return;
    }
    if (useRootMotion) {
        ApplyRootMotion();
        return;
    }
    if (movementMode_ == MovementMode::Walking || movementMode_ == MovementMode::Falling)
        WalkOnGround(deltaTime);
}

void Character::Describe(TypeBuilder<Character>& b) {
    b.Field("maxWalkSpeed", &Character::maxWalkSpeed)
        .Field("sprintSpeedMultiplier", &Character::sprintSpeedMultiplier)
        .Field("crouchSpeedMultiplier", &Character::crouchSpeedMultiplier)
        .Field("maxAcceleration", &Character::maxAcceleration)
        .Field("brakingDeceleration", &Character::brakingDeceleration)
        .Field("rotationRate", &Character::rotationRate)
        .Field("rotationMode", &Character::rotationMode)
        .Field("startingMovementMode", &Character::startingMovementMode)
        .Field("gravityScale", &Character::gravityScale)
        .Field("groundMask", &Character::groundMask)
        .Field("inputActions", &Character::inputActions)
        .Field("cameraTransform", &Character::cameraTransform)
        .Field("useRootMotion", &Character::useRootMotion);
}

}  // namespace orrin
