#pragma once
#include "Physics/Collider.h"

namespace orrin {

// Triangles in the node's local space, usually from a mesh built at run time
// (extruded kerbs and fences). Always static geometry: it follows its node but
// never becomes part of a moving body.
class MeshCollider : public Collider {
public:
    const char* TypeName() const override { return "MeshCollider"; }
    // `triangles` holds three vertex indices per triangle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int32_t>& Triangles() const { return triangles_; }

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    static void Describe(TypeBuilder<MeshCollider>& b);

private:
    bool Validate(const Vec3& scale, std::string& why) const override;
    std::unique_ptr<ColliderShape> BuildShape(const Vec3& scale) const override;
    bool StandsAlone() const override { return true; }
    std::vector<Vec3> vertices_;
    std::vector<int32_t> triangles_;
};

}  // namespace orrin
