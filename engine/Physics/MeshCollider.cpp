/*
 * Makes a collider from a plain triangle list. SetMesh takes the lists over and asks for a
 * rebuild; Validate checks them, and BuildShape copies them, scaled, into the ColliderShape that
 * Bullet reads. AppendTriangles starts from the unscaled originals and lets the node's transform
 * place them.
 */
#include "Physics/MeshCollider.h"

#include <cmath>

#include "Core/Node.h"
#include "Physics/PhysicsBody.h"

namespace orrin {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    Rebuild();
}

bool MeshCollider::Validate(const Vec3& scale, std::string& why) const {
    if (vertices_.empty() || triangles_.empty()) {
        why = "the mesh is empty";
        return false;
    }
    if (triangles_.size() % 3 != 0) {
        why = "the triangle list is not a multiple of three";
        return false;
    }
    // Indices address the vertex array directly, so each must lie in 0 to count - 1: with 4
    // vertices, 4 is refused.
    for (int32_t i : triangles_)
        if (i < 0 || i >= static_cast<int32_t>(vertices_.size())) {
            why = "triangle index " + std::to_string(i) + " is out of range";
            return false;
        }
    for (const Vec3& v : vertices_)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            why = "a vertex is not finite";
            return false;
        }
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(scale[i]) || !(scale[i] > 0)) {
            why = "the node's scale flattens the mesh";
            return false;
        }
    return true;
}

std::unique_ptr<ColliderShape> MeshCollider::BuildShape(const Vec3&) const {
    // Mirroring scales are kept: the mesh is baked with the signed scale.
    const Vec3 scale = GetNode()->LossyScale();
    auto s = std::make_unique<ColliderShape>();
    // Bullet keeps pointers into these arrays instead of copying them, so they live in the
    // ColliderShape and must not be resized once meshData is made.
    s->meshVertices.reserve(vertices_.size());
    for (const Vec3& v : vertices_) s->meshVertices.push_back(ToBt(v * scale));
    s->meshIndices.assign(triangles_.begin(), triangles_.end());
    // Strides are in bytes: three ints per triangle, and sizeof(btVector3) per vertex because that
    // type carries a fourth, padding float. Taking the address of element 0 relies on Validate
    // having refused an empty mesh.
    s->meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(s->meshIndices.size() / 3), s->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(s->meshVertices.size()), &s->meshVertices[0][0],
        static_cast<int>(sizeof(btVector3)));
    s->shape = std::make_unique<btBvhTriangleMeshShape>(s->meshData.get(), true);
    return s;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const {
    // Indices shift by the vertices already in the list: with 8 there, local index 2 becomes 10.
    const auto base = static_cast<int32_t>(vertices.size());
    for (const Vec3& v : vertices_) vertices.push_back(GetNode()->TransformPoint(v + Center()));
    for (int32_t i : triangles_) indices.push_back(base + i);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& b) {
    b.Base<Collider>()
        .Field("vertices", &MeshCollider::vertices_)
        .Field("triangles", &MeshCollider::triangles_);
}

}  // namespace orrin
