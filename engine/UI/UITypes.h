#pragma once

namespace orrin {

class TypeRegistry;

// The UI module's scene types and enumerations.
void RegisterUITypes(TypeRegistry& registry);

}  // namespace orrin
