/*
 * Enters the navigation surface and agent components in the given registry under names equal to
 * their class names.
 */
#include "Navigation/NavigationTypes.h"

#include "Core/TypeRegistry.h"
#include "Navigation/NavAgent.h"
#include "Navigation/NavMeshSurface.h"

namespace orrin {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavAgent>("NavAgent");
}

}  // namespace orrin
