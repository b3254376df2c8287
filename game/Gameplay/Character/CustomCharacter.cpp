/*
 * Decides where the body moves and what it faces. HandleInput ranks the sources of direction: a
 * running push first, then the agent's path, then the stick. The push is only a start time and a
 * duration, so it ends by itself when the clock passes their sum.
 */
#include "Gameplay/Character/CustomCharacter.h"

#include "Core/Node.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Input/InputAction.h"
#include "Navigation/NavAgent.h"

using namespace orrin;

namespace {
// Pushes run on the real clock so a slowed game does not stretch them.
float Now() {
    return static_cast<float>(Time::realtimeSinceStartup);
}
}  // namespace

void CustomCharacter::OnSetup() {
    NavAgentCharacter::OnSetup();
}

void CustomCharacter::EnableInputAction() {
    if (InputAction* action = GetMovementInputAction()) action->Enable();
}

void CustomCharacter::Push(const Vec3& direction, float duration) {
    if (duration <= 0) return;
    Sprint();
    pushDirection = direction;
    SetMovementDirection(direction);
    pushTime = Now();
    pushDuration = duration;
}

// Before the first push the duration is 0, so this is false from the start.
bool CustomCharacter::Pushing() const {
    return Now() - pushTime < pushDuration;
}

void CustomCharacter::HandleInput() {
    // Outside play the character keeps whatever direction it had.
    if (Gameplay::Instance && Gameplay::Instance->State != GameState::Play) return;
    if (Pushing()) {
        SetMovementDirection(pushDirection);
        return;
    }
    if (IsPathFollowing() || !GetInputActions()) return;
    const Vec2 v = GetMovementInput();
    const Vec3 d(v.x, 0, v.y);
    // The stick's y becomes z on the ground, turned to the camera's view when there is one.
    SetMovementDirection(cameraTransform ? RelativeTo(d, cameraTransform.Get()) : d);
}

void CustomCharacter::UpdateRotation(float deltaTime) {
    Node* facing = target.Get();
    if (!facing) {
        NavAgentCharacter::UpdateRotation(deltaTime);
        return;
    }
    if (IsDisabled() || rotationMode == RotationMode::None) return;
    Vec3 d = facing->Position() - GetPosition();
    // Height is dropped so that a target above or below does not tilt the body.
    d.y = 0;
    RotateTowards(d, deltaTime);
}

void CustomCharacter::MoveToLocation(const Vec3& location) {
    NavAgent* agent = GetAgent();
    if (!agent || !agent->IsOnNavMesh()) return;
    const Vec3 offset = Math::ProjectOnPlane(location - GetPosition(), GetUpVector());
    // Both sides are squared, which spares a root; a goal nearer than the stopping distance leaves
    // the agent's path as it is.
    if (glm::dot(offset, offset) >= stoppingDistance * stoppingDistance) agent->SetDestination(location);
}

void CustomCharacter::StopMovement() {
    NavAgent* agent = GetAgent();
    if (agent && agent->IsOnNavMesh()) agent->ResetPath();
    // Cleared even without an agent or off the mesh, where there is no path to reset.
    SetMovementDirection(Vec3(0.0f));
}
