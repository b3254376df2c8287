/*
 * While Active, turns the movement input into a push, a speed cap and a gradual turn, and passes
 * the input's length to the animator. OnStart has to find and enable the action first; without one
 * the input counts as zero.
 */
#include "Gameplay/Scripts/PlayerController.h"

#include <numbers>

#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void PlayerController::OnStart() {
    animator = GetNode()->GetComponentInChildren<Animator>(true);
    rb = GetNode()->GetComponent<Rigidbody>();
    movementInputAction = actions ? actions->FindAction("Movement") : nullptr;
    if (movementInputAction) movementInputAction->Enable();
}

void PlayerController::OnDisable() {
    if (movementInputAction) movementInputAction->Disable();
}

void PlayerController::OnUpdate() {
    if (!Active) return;
    const float dt = Time::deltaTime;
    const Vec2 v = movementInputAction ? movementInputAction->ReadValue<Vec2>() : Vec2(0);
    const Vec3 move(v.x, 0, v.y);
    if (rb) {
        // No input stops the body dead instead of letting it coast, and keeps a zero direction
        // away from LookRotation.
        if (glm::dot(move, move) < 1e-10f) {
            rb->SetVelocity(Vec3(0));
        } else {
            rb->AddForce(move * speed * dt, forceMode);
            rb->SetVelocity(Math::ClampMagnitude(rb->Velocity(), maxVelovity));
            Node* n = GetNode();
            const float k = rotationRate * std::numbers::pi_v<float> / 180.0f * dt;
            n->SetRotation(Math::Slerp(n->Rotation(), Math::LookRotation(move, Vec3(0, 1, 0)), k));
        }
    }
    if (animator) animator->SetFloat("Velocity", glm::length(move), 0.1f, dt);
}
