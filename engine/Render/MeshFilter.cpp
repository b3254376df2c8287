#include "Render/MeshFilter.h"

namespace orrin {

void MeshFilter::Describe(TypeBuilder<MeshFilter>& b) { b.Field("mesh", &MeshFilter::mesh); }

}  // namespace orrin
