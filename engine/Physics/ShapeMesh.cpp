/*
 * Turns box and capsule shapes into triangle lists in world space. Both functions append to the
 * caller's vertices and indices without clearing them, offsetting new indices by the vertex count
 * found on entry, so several shapes can share one pair of lists. Box sends each corner through the
 * node's full transform. Capsule transforms only its centre and then just rotates, so radius and
 * halfSegment must already be in world units.
 */
#include "Physics/ShapeMesh.h"

#include <array>
#include <cmath>
#include <utility>

#include "Core/Node.h"

namespace orrin::shape_mesh {

void Box(const Node& node, const Vec3& center, const Vec3& half, std::vector<Vec3>& vertices,
         std::vector<int32_t>& indices) {
    // For each face: its normal axis and sign, and two axes u, v with u x v = n,
    // so that every triangle winds with its normal outwards.
    struct Face {
        Vec3 n, u, v;
    };
    static const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<int32_t>(vertices.size());
        const Vec3 c = center + f.n * half;
        const Vec3 u = f.u * half, v = f.v * half;
        // Faces share no vertices, so a box adds 24. The corners go round the face in order, which
        // lets two triangles split it along the first and third: base 8 gives 8, 9, 10 and 8, 10,
        // 11.
        vertices.push_back(node.TransformPoint(c - u - v));
        vertices.push_back(node.TransformPoint(c + u - v));
        vertices.push_back(node.TransformPoint(c + u + v));
        vertices.push_back(node.TransformPoint(c - u + v));
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void Capsule(const Node& node, const Vec3& center, int axis, float radius, float halfSegment,
             std::vector<Vec3>& vertices, std::vector<int32_t>& indices) {
    constexpr int kSegments = 12;
    constexpr int kHalfRings = 4;
    Vec3 a(0.0f), b(0.0f), c(0.0f);
    // axis must be 0, 1 or 2. The modulo picks the other two in cyclic order, so axis 1 gives b
    // along z and c along x.
    a[axis] = 1;
    b[(axis + 1) % 3] = 1;
    c[(axis + 2) % 3] = 1;
    const Vec3 origin = node.TransformPoint(center);
    const Quat rot = node.Rotation();

    // Rings from the bottom pole to the top pole.
    std::vector<std::pair<float, float>> rings;  // (axial offset, ring radius)
    for (int i = 0; i <= kHalfRings; ++i) {
        const float t = -1.5707964f + 1.5707964f * i / kHalfRings;
        rings.emplace_back(-halfSegment + radius * std::sin(t), radius * std::cos(t));
    }
    // The equator ring is added a second time at the other end, and the strip between the two is
    // the cylinder wall. With radius 1 and halfSegment 2, offsets run from -3 to -2, then from 2
    // to 3.
    for (int i = 0; i <= kHalfRings; ++i) {
        const float t = 1.5707964f * i / kHalfRings;
        rings.emplace_back(halfSegment + radius * std::sin(t), radius * std::cos(t));
    }
    const auto base = static_cast<int32_t>(vertices.size());
    // Unrotated copies about the origin, kept because the winding test below measures along `a`.
    std::vector<Vec3> local;
    for (auto& [axial, r] : rings)
        for (int s = 0; s < kSegments; ++s) {
            const float phi = 6.2831853f * s / kSegments;
            local.push_back(a * axial + (b * std::cos(phi) + c * std::sin(phi)) * r);
        }
    for (const Vec3& p : local) vertices.push_back(origin + rot * p);
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring)
        for (int s = 0; s < kSegments; ++s) {
            const int32_t i0 = static_cast<int32_t>(ring * kSegments + s);
            // The modulo closes the ring: segment 11 joins back to segment 0.
            const int32_t i1 = static_cast<int32_t>(ring * kSegments + (s + 1) % kSegments);
            const int32_t i2 = i0 + kSegments, i3 = i1 + kSegments;
            for (auto [p, q, r] : {std::array<int32_t, 3>{i0, i1, i3}, std::array<int32_t, 3>{i0, i3, i2}}) {
                const Vec3 n = glm::cross(local[q] - local[p], local[r] - local[p]);
                if (glm::dot(n, n) < 1e-12f) continue;  // collapsed at the poles
                const Vec3 centroid = (local[p] + local[q] + local[r]) / 3.0f;
                // Nearest point on the capsule's core segment. A normal facing away from it points
                // outwards; otherwise q and r are swapped. With halfSegment 2, a centroid at 2.5
                // along the axis is measured from 2.
                const float along = glm::clamp(glm::dot(centroid, a), -halfSegment, halfSegment);
                const bool outward = glm::dot(n, centroid - a * along) > 0;
                indices.insert(indices.end(), {base + p, base + (outward ? q : r), base + (outward ? r : q)});
            }
        }
}

}  // namespace orrin::shape_mesh
