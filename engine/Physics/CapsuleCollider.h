#pragma once
#include "Physics/Collider.h"

namespace orrin {

// A capsule along one local axis; `height` is the full length tip to tip.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    const char* TypeName() const override { return "CapsuleCollider"; }
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    Axis Direction() const { return direction_; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(Axis axis);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    static void Describe(TypeBuilder<CapsuleCollider>& b);

private:
    bool Validate(const Vec3& scale, std::string& why) const override;
    std::unique_ptr<ColliderShape> BuildShape(const Vec3& scale) const override;
    // Scaled radius and full height.
    void Scaled(const Vec3& scale, float& radius, float& height) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace orrin
