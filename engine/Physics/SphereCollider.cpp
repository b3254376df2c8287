/*
 * Turns one stored, unscaled radius into a Bullet sphere or into triangles, multiplying it on each
 * use by the node's largest scale factor. Validate, BuildShape and AppendTriangles form the same
 * product, so the size that is checked is the size that is built.
 */
#include "Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "Core/Node.h"
#include "Physics/PhysicsBody.h"
#include "Physics/ShapeMesh.h"

namespace orrin {

namespace {
// Absolute values let a mirrored node count by its size: a scale of (-3, 1, 2) gives 3.
float MaxScale(const Vec3& s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}

bool SphereCollider::Validate(const Vec3& scale, std::string& why) const {
    const float r = radius_ * MaxScale(scale);
    // !(r > 0) also refuses NaN. The product is tested as well, since a zero scale or an overflow
    // can spoil a good radius.
    if (!std::isfinite(radius_) || !(radius_ > 0) || !std::isfinite(r) || !(r > 0)) {
        why = "radius " + std::to_string(radius_) + " is not positive and finite";
        return false;
    }
    return true;
}

std::unique_ptr<ColliderShape> SphereCollider::BuildShape(const Vec3& scale) const {
    auto s = std::make_unique<ColliderShape>();
    s->shape = std::make_unique<btSphereShape>(radius_ * MaxScale(scale));
    return s;
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const {
    shape_mesh::Capsule(*GetNode(), Center(), 1, radius_ * MaxScale(GetNode()->LossyScale()), 0.0f, vertices,
                        indices);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) {
    b.Base<Collider>().Field("radius", &SphereCollider::radius_);
}

}  // namespace orrin
