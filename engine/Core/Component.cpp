#include "Core/Component.h"

#include "Core/Node.h"
#include "Core/Routine.h"
#include "Core/World.h"

namespace orrin {

Component::~Component() = default;

const std::string& Component::NodeName() const {
    static const std::string empty;
    return node_ ? node_->GetName() : empty;
}

Behaviour::~Behaviour() {
    if (World* w = World::Current()) {
        w->StopRoutines(this);
        w->UnregisterBehaviour(this);
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Node* node = GetNode();
    if (!node || !node->ActiveInHierarchy()) return;
    World& world = World::Get();
    if (world.Constructing()) return;
    if (enabled)
        world.ActivateBehaviour(this);
    else
        world.DeactivateBehaviour(this, false);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (handle) World::Get().StopRoutine(handle.id);
}

void Behaviour::StopAllRoutines() { World::Get().StopRoutines(this); }

}  // namespace orrin
