#pragma once
// Internal to engine/Physics: triangle soups of the primitive shapes, for the
// navigation bake.
#include <cstdint>
#include <vector>

#include "Core/Math.h"

namespace orrin {

class Node;

namespace shape_mesh {

// An axis-aligned box of half size `half` around `center`, in the node's local space.
void Box(const Node& node, const Vec3& center, const Vec3& half, std::vector<Vec3>& vertices,
         std::vector<int32_t>& indices);
// A capsule (or, with `halfSegment` 0, a sphere) along local `axis`, unscaled
// radius and half length of the straight part, placed at the node's world pose
// without its scale (the sizes are already scaled).
void Capsule(const Node& node, const Vec3& center, int axis, float radius, float halfSegment,
             std::vector<Vec3>& vertices, std::vector<int32_t>& indices);

}  // namespace shape_mesh
}  // namespace orrin
