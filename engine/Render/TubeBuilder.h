#pragma once
#include <span>

#include "Core/Math.h"
#include "Render/Mesh.h"

namespace orrin {

// Sweeps a round cross-section of `radius` along a polyline (the hose, a
// rope) into `out`, refilling it in place so a tube rebuilt every frame keeps
// its capacity. One ring of `sides` + 1 vertices per point (the last repeats
// the first for the texture seam), smooth normals pointing away from the
// axis, u around the tube and v along it (`vPerUnit` per unit of length).
// The rings turn with the path by parallel transport, so the tube does not
// twist where the path bends. Consecutive points closer than 1e-5 count as
// one; with fewer than two distinct points the mesh is left empty.
void BuildTube(std::span<const Vec3> points, float radius, int sides, Mesh& out, float vPerUnit = 1.0f);

}  // namespace orrin
