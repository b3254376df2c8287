/*
 * Declares a box-shaped collider whose size setter rebuilds the shape while the collider is
 * registered.
 */
#pragma once
#include "Physics/Collider.h"

namespace orrin {

class BoxCollider : public Collider {
public:
    const char* TypeName() const override { return "BoxCollider"; }
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    static void Describe(TypeBuilder<BoxCollider>& b);

private:
    bool Validate(const Vec3& scale, std::string& why) const override;
    std::unique_ptr<ColliderShape> BuildShape(const Vec3& scale) const override;
    // Full edge lengths before the node's scale; Validate wants each one positive and finite.
    Vec3 size_{1.0f};
};

}  // namespace orrin
