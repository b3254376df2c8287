#pragma once

namespace orrin {

class TypeRegistry;

// NavMeshSurface and NavAgent for scene files.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace orrin
