/*
 * Declares a collider whose only stored data is an unscaled radius; its overrides supply the
 * check, the shape and the triangles.
 */
#pragma once
#include "Physics/Collider.h"

namespace orrin {

// Scaled by the largest of the node's three scale factors.
class SphereCollider : public Collider {
public:
    const char* TypeName() const override { return "SphereCollider"; }
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    static void Describe(TypeBuilder<SphereCollider>& b);

private:
    bool Validate(const Vec3& scale, std::string& why) const override;
    std::unique_ptr<ColliderShape> BuildShape(const Vec3& scale) const override;
    // In local units; SetRadius follows a change with Rebuild, a direct write does not.
    float radius_ = 0.5f;
};

}  // namespace orrin
