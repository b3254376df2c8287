/*
 * Turns the drift an animation leaves on the node's local pose into world-space deltas. OnCreate
 * must run first, since its rest pose is what each call measures against and restores.
 */
#include "Kits/RootMotionController.h"

#include "Core/Node.h"

namespace orrin {

void RootMotionController::OnCreate() {
    restPosition_ = GetNode()->LocalPosition();
    restRotation_ = GetNode()->LocalRotation();
}

Vec3 RootMotionController::ConsumeDeltaPosition() {
    Node* n = GetNode();
    const Vec3 local = n->LocalPosition() - restPosition_;
    n->SetLocalPosition(restPosition_);
    const Node* parent = n->GetParent();
    return parent ? parent->TransformVector(local) : local;
}

Quat RootMotionController::ConsumeDeltaRotation() {
    Node* n = GetNode();
    const Quat turn = n->LocalRotation() * glm::inverse(restRotation_);
    n->SetLocalRotation(restRotation_);
    const Node* parent = n->GetParent();
    if (!parent) return turn;
    const Quat p = parent->Rotation();
    // Re-expresses the turn from parent axes to world axes.
    return p * turn * glm::inverse(p);
}

}  // namespace orrin
