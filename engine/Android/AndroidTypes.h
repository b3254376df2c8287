#pragma once

namespace orrin {

class TypeRegistry;

// The bridge has no scene components; kept so every module registers the same way.
void RegisterAndroidTypes(TypeRegistry& registry);

}  // namespace orrin
