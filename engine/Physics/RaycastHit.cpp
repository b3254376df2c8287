/*
 * Reaches a hit's node through its collider, null without one.
 */
#include "Physics/RaycastHit.h"

#include "Physics/Collider.h"

namespace orrin {

Node* RaycastHit::node() const {
    return collider ? collider->GetNode() : nullptr;
}

}  // namespace orrin
