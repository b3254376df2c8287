/*
 * Moves the character through a navigation agent on its node instead of the base's ground step.
 * While the agent has a path, its velocity sets the movement direction, overriding input;
 * otherwise the direction drives the agent's velocity. If the agent is gone, movement falls back
 * to the base.
 */
#include "Kits/NavAgentCharacter.h"

#include "Core/Node.h"
#include "Navigation/NavAgent.h"

namespace orrin {

void NavAgentCharacter::OnSetup() {
    Character::OnSetup();
    NavAgent* agent = GetNode()->GetComponent<NavAgent>();
    if (!agent) agent = GetNode()->AddComponent<NavAgent>();
    // The character turns itself, by its rotation mode.
    agent->updateRotation = false;
    agent_ = agent;
}

bool NavAgentCharacter::IsPathFollowing() const {
    return agent_ && agent_->HasPath();
}

void NavAgentCharacter::MoveToLocation(const Vec3& location) {
    if (NavAgent* agent = agent_.Get()) agent->SetDestination(location);
}

void NavAgentCharacter::StopMovement() {
    if (NavAgent* agent = agent_.Get()) agent->ResetPath();
    SetMovementDirection(Vec3(0.0f));
}

bool NavAgentCharacter::IsOnGround() const {
    return agent_ ? agent_->IsOnNavMesh() : Character::IsOnGround();
}

Vec3 NavAgentCharacter::GetVelocity() const {
    return agent_ ? agent_->Velocity() : velocity_;
}

void NavAgentCharacter::Move(float deltaTime) {
    NavAgent* agent = agent_.Get();
    if (!agent) {
        Character::Move(deltaTime);
        return;
    }
    // Copied every frame, so sprinting, crouching or changed settings reach the agent at once.
    agent->speed = GetMaxSpeed();
    agent->acceleration = maxAcceleration;
    agent->stoppingDistance = stoppingDistance;
    if (IsDisabled() || IsStandingStill()) {
        if (agent->HasPath()) agent->ResetPath();
        agent->SetVelocity(Vec3(0.0f));
        // Cleared here so that resuming later doesn't count as a path just ending and wipe the
        // direction.
        following_ = false;
        velocity_ = agent->Velocity();
        return;
    }
    if (agent->HasPath()) {
        following_ = true;
        const float top = agent->speed > 0 ? agent->speed : 1.0f;
        // A velocity of 2.5 with a top speed of 5 gives length 0.5; UpdateRotation then turns the
        // character by it in OrientToMovement mode.
        SetMovementDirection(agent->Velocity() / top);
    } else {
        // A path just ended: the character stops where it arrived.
        if (following_) SetMovementDirection(Vec3(0.0f));
        following_ = false;
        agent->SetVelocity(GetMovementDirection() * GetMaxSpeed());
    }
    velocity_ = agent->Velocity();
}

void NavAgentCharacter::Describe(TypeBuilder<NavAgentCharacter>& b) {
    b.Base<Character>().Field("stoppingDistance", &NavAgentCharacter::stoppingDistance);
}

}  // namespace orrin
