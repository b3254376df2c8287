#pragma once

namespace orrin {

class TypeRegistry;

// The render module's components and enumerations, for scene files.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace orrin
