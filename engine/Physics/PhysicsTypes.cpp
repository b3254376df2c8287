/*
 * Enters the physics enums and component types into a TypeRegistry under text names, enums first
 * and components after them. Each enumerator name is paired with the integer of the enumerator
 * itself, so reordering an enum in its header keeps the table right. Scene files use these
 * strings, so changing one breaks the scenes that already contain it.
 */
#include "Physics/PhysicsTypes.h"

#include "Core/TypeRegistry.h"
#include "Physics/BoxCollider.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/MeshCollider.h"
#include "Physics/Rigidbody.h"
#include "Physics/SphereCollider.h"

namespace orrin {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.RegisterEnum<ForceMode>("ForceMode", {{"Force", int(ForceMode::Force)},
                                                   {"Acceleration", int(ForceMode::Acceleration)},
                                                   {"Impulse", int(ForceMode::Impulse)},
                                                   {"VelocityChange", int(ForceMode::VelocityChange)}});
    // Registered as CapsuleAxis, not under its C++ name Axis.
    registry.RegisterEnum<CapsuleCollider::Axis>("CapsuleAxis", {{"X", int(CapsuleCollider::Axis::X)},
                                                                 {"Y", int(CapsuleCollider::Axis::Y)},
                                                                 {"Z", int(CapsuleCollider::Axis::Z)}});
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
}

}  // namespace orrin
