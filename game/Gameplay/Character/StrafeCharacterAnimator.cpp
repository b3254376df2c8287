/*
 * Finds the character above the model once at start, then each frame reads its movement and writes
 * the animator's parameters. Without a character or an animator nothing is written.
 */
#include "Gameplay/Character/StrafeCharacterAnimator.h"

#include <cmath>

#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void StrafeCharacterAnimator::OnStart() {
    _character = GetNode()->GetComponentInParent<Character>();
    _isCharacterNull = !_character;
}

void StrafeCharacterAnimator::OnUpdate() {
    if (_isCharacterNull) return;
    Character* c = _character.Get();
    if (!c) return;  // the character went before its model
    animator = c->GetAnimator();
    Animator* a = animator.Get();
    if (!a) return;
    const float dt = Time::deltaTime;
    const Vec3 up(0, 1, 0);
    const Vec3 m = c->GetMovementDirection();
    const Vec3 l = GetNode()->InverseTransformDirection(m);

    a->SetFloat("Velocity", glm::length(m), 0.1f, dt);
    // Half a turn maps to 1, so moving at right angles to the facing gives 0.5 in size, the sign
    // telling the side.
    a->SetFloat("Direction", Math::SignedAngle(c->GetForwardVector(), m, up) / 180.0f, 0.5f, dt);
    const bool onGround = c->IsOnGround();
    a->SetBool("OnGround", onGround);
    a->SetBool("Crouch", c->IsCrouching());
    if (!onGround) {
        a->SetFloat("Jump", c->GetVelocity().y, 0.1f, dt);
    } else {
        // Which leg leads in the current cycle decides the leg a jump starts from.
        const float cycle =
            Math::Clamp01(Math::Repeat(a->GetCurrentStateInfo(0).normalizedTime + 0.2f, 1.0f));
        const float leg = std::fabs(l.z);
        // A normalizedTime of 1.4 becomes 1.6, wraps to 0.6 and gives a negative leg; 0.1 becomes
        // 0.3 and stays positive.
        a->SetFloat("JumpLeg", cycle < 0.5f ? leg : -leg);
    }
}
