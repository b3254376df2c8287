#pragma once

namespace orrin {
class TypeRegistry;
}

// The store layer's components: the start-up entries, the bridge and its
// dispatchers, the UI manager and its panels, ads and links.
void RegisterStoreTypes(orrin::TypeRegistry& registry);
