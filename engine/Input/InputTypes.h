#pragma once

namespace orrin {

class TypeRegistry;

// The input module's scene types: OnScreenControl.
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace orrin
