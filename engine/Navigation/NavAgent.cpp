/*
 * Forwards an agent's calls to the NavigationSystem it joined, which does the path and crowd work
 * and writes the results back into the agent and its node. Enabling joins the system and disabling
 * leaves it. Outside that span system_ is null, so queries answer false or zero and commands do
 * nothing.
 */
#include "Navigation/NavAgent.h"

#include "Core/Node.h"
#include "Navigation/NavigationSystem.h"
#include "Physics/Rigidbody.h"

namespace orrin {

NavAgent::~NavAgent() {
    // RemoveAgent clears system_, so an agent that was disabled before its destruction is not
    // removed twice.
    if (system_) system_->RemoveAgent(this);
}

void NavAgent::OnEnable() {
    // The agent moves the node; a body on it must follow rather than fall.
    for (auto& c : GetNode()->Components())
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) rb->SetKinematic(true);
    // AddAgent sets system_. With no current engine it stays null and the agent is inert, though
    // bodies on the node are kinematic by then.
    if (Engine* e = Engine::Current()) e->GetSystem<NavigationSystem>().AddAgent(this);
}

void NavAgent::OnDisable() {
    if (system_) system_->RemoveAgent(this);
}

bool NavAgent::SetDestination(const Vec3& target) {
    return system_ && system_->SetDestination(this, target);
}

void NavAgent::ResetPath() {
    if (system_) system_->ResetPath(this);
}

void NavAgent::SetVelocity(const Vec3& velocity) {
    if (system_) system_->SetVelocity(this, velocity);
}

Vec3 NavAgent::Velocity() const {
    return system_ ? system_->Velocity(this) : Vec3(0.0f);
}

bool NavAgent::IsOnNavMesh() const {
    return system_ && system_->IsOnNavMesh(this);
}

bool NavAgent::PathPending() const {
    return system_ && system_->PathPending(this);
}

float NavAgent::RemainingDistance() const {
    return system_ ? system_->RemainingDistance(this) : 0.0f;
}

bool NavAgent::Warp(const Vec3& position) {
    return system_ && system_->Warp(this, position);
}

void NavAgent::Describe(TypeBuilder<NavAgent>& b) {
    b.Field("speed", &NavAgent::speed)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("baseOffset", &NavAgent::baseOffset)
        .Field("updateRotation", &NavAgent::updateRotation);
}

}  // namespace orrin
