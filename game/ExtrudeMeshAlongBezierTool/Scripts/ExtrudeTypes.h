#pragma once

namespace orrin {
class TypeRegistry;
}

// The path extrusion tool's components and enumerations, for scene files.
void RegisterExtrudeTypes(orrin::TypeRegistry& registry);
