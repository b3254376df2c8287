#pragma once

namespace orrin {
class TypeRegistry;
}

// The app framework's component types and enumerations, for scene files.
void RegisterManagerTypes(orrin::TypeRegistry& registry);
