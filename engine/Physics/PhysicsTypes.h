#pragma once

namespace orrin {

class TypeRegistry;

// Rigidbody, the colliders and the ForceMode names for scene files.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace orrin
