/*
 * Registers the filter's mesh pointer as the field "mesh".
 */
#include "Render/MeshFilter.h"
#include "Scene/SceneFile.h"

namespace orrin {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& b) { b.Field("mesh", &MeshFilter::mesh); }

}  // namespace orrin
