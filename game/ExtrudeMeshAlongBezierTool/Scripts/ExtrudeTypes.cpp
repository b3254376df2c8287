/*
 * Registers the path component and its axis enumeration by name.
 */
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrudeTypes.h"

#include "Core/TypeRegistry.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrusionAxis.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"

void RegisterExtrudeTypes(orrin::TypeRegistry& registry) {
    // These numbers must match the values in ExtrusionAxis.
    registry.RegisterEnum<ExtrusionAxis>("ExtrusionAxis", {{"Z", 0}, {"X", 1}});
    registry.Register<PathObject>("PathObject");
}
