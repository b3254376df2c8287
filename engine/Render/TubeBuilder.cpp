#include "Render/TubeBuilder.h"

#include <cmath>
#include <numbers>

namespace orrin {

void BuildTube(std::span<const Vec3> points, float radius, int sides, Mesh& out, float vPerUnit) {
    sides = std::max(3, sides);
    auto& verts = out.EditVertices();
    auto& normals = out.EditNormals();
    auto& uvs = out.EditUVs();
    auto& indices = out.EditIndices();
    out.EditColors().clear();
    verts.clear();
    normals.clear();
    uvs.clear();
    indices.clear();

    // The points that count: drop repeats, which have no direction.
    const float kMin = Math::kEpsilonNormal;
    size_t distinct = 0;
    const Vec3* prev = nullptr;
    for (const Vec3& p : points) {
        if (prev && glm::length(p - *prev) <= kMin) continue;
        prev = &p;
        ++distinct;
    }
    if (distinct < 2) return;

    const size_t ringSize = static_cast<size_t>(sides) + 1;
    verts.reserve(distinct * ringSize);
    normals.reserve(distinct * ringSize);
    uvs.reserve(distinct * ringSize);

    Vec3 normal(0.0f);  // the ring's reference direction, carried along the path
    Vec3 lastTangent(0.0f);
    float along = 0.0f;
    size_t ring = 0;
    const Vec3* last = nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        if (last && glm::length(p - *last) <= kMin) continue;
        // Next distinct point, for the tangent.
        const Vec3* next = nullptr;
        for (size_t j = i + 1; j < points.size(); ++j)
            if (glm::length(points[j] - p) > kMin) {
                next = &points[j];
                break;
            }
        Vec3 in = last ? Math::Normalize(p - *last) : Vec3(0.0f);
        Vec3 outDir = next ? Math::Normalize(*next - p) : Vec3(0.0f);
        Vec3 tangent = Math::Normalize(in + outDir);
        if (tangent == Vec3(0.0f)) tangent = outDir != Vec3(0.0f) ? outDir : in;  // a full turn back

        if (ring == 0) {
            // Start from world up projected across the tube, or any perpendicular.
            Vec3 ref = std::fabs(tangent.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
            normal = Math::Normalize(ref - tangent * glm::dot(ref, tangent));
        } else {
            // Parallel transport: turn the previous frame by the rotation between tangents.
            Vec3 axis = glm::cross(lastTangent, tangent);
            float s = glm::length(axis);
            if (s > 1e-6f) {
                float angle = std::atan2(s, glm::dot(lastTangent, tangent));
                normal = glm::angleAxis(angle, axis / s) * normal;
            }
            normal = Math::Normalize(normal - tangent * glm::dot(normal, tangent));
        }
        if (last) along += glm::length(p - *last);
        // cross(normal, tangent) as the second axis makes the angle run so that
        // the quads below wind clockwise seen from outside.
        Vec3 binormal = glm::cross(normal, tangent);
        for (int s = 0; s <= sides; ++s) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(sides);
            Vec3 dir = normal * std::cos(a) + binormal * std::sin(a);
            verts.push_back(p + dir * radius);
            normals.push_back(dir);
            uvs.push_back(Vec2(static_cast<float>(s) / static_cast<float>(sides), along * vPerUnit));
        }
        lastTangent = tangent;
        last = &p;
        ++ring;
    }

    indices.reserve((distinct - 1) * static_cast<size_t>(sides) * 6);
    for (size_t r = 0; r + 1 < ring; ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            uint32_t a = static_cast<uint32_t>(r * ringSize) + s;
            uint32_t b = a + static_cast<uint32_t>(ringSize);  // same angle, next ring
            uint32_t c = b + 1;
            uint32_t d = a + 1;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
}

}  // namespace orrin
