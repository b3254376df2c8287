/*
 * Builds a capsule along one of the node's local axes, as a Bullet shape and as triangles.
 * Checking, building and triangle output all take radius and height from Scaled, so they agree on
 * the size. The setters store any value and call Rebuild, leaving bad ones for Validate to refuse.
 */
#include "Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Core/Node.h"
#include "Physics/PhysicsBody.h"
#include "Physics/ShapeMesh.h"

namespace orrin {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Rebuild();
}

void CapsuleCollider::SetDirection(Axis axis) {
    direction_ = axis;
    Rebuild();
}

// The radius takes the larger scale of the two axes across the capsule, which keeps the
// cross-section round under uneven scale. Radius 0.5 and height 2 along Y with scale (2, 3, 1)
// become 1 and 6.
void CapsuleCollider::Scaled(const Vec3& scale, float& radius, float& height) const {
    const int a = static_cast<int>(direction_);
    const Vec3 s = glm::abs(scale);
    radius = radius_ * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    height = height_ * s[a];
}

bool CapsuleCollider::Validate(const Vec3& scale, std::string& why) const {
    float r, h;
    Scaled(scale, r, h);
    // The stored and the scaled radius are both tested, so a zero scale is refused too.
    if (!std::isfinite(radius_) || !(radius_ > 0) || !std::isfinite(r) || !(r > 0)) {
        why = "radius " + std::to_string(radius_) + " is not positive and finite";
        return false;
    }
    if (!std::isfinite(height_) || !(height_ > 0) || !std::isfinite(h) || !(h > 0)) {
        why = "height " + std::to_string(height_) + " is not positive and finite";
        return false;
    }
    return true;
}

std::unique_ptr<ColliderShape> CapsuleCollider::BuildShape(const Vec3& scale) const {
    float r, h;
    Scaled(scale, r, h);
    // A capsule shorter than its two caps is a sphere.
    const float straight = std::max(0.0f, h - 2 * r);
    auto s = std::make_unique<ColliderShape>();
    // Bullet's capsules take the length between the cap centres, not the full height: radius 1 and
    // height 6 leave 4.
    switch (direction_) {
        case Axis::X:
            s->shape = std::make_unique<btCapsuleShapeX>(r, straight);
            break;
        case Axis::Y:
            s->shape = std::make_unique<btCapsuleShape>(r, straight);
            break;
        case Axis::Z:
            s->shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            break;
    }
    return s;
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const {
    float r, h;
    Scaled(GetNode()->LossyScale(), r, h);
    // Here the straight part is halved: radius 1 and height 6 give 2, with the same clamp to 0 as
    // in BuildShape.
    shape_mesh::Capsule(*GetNode(), Center(), static_cast<int>(direction_), r, std::max(0.0f, h * 0.5f - r),
                        vertices, indices);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
    b.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace orrin
