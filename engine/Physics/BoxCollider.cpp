/*
 * Turns a box, given as full edge lengths, into a Bullet shape and into triangles. A new size is
 * stored as it is and goes through Rebuild; BuildShape checks nothing itself, so Validate has to
 * accept the size and scale first.
 */
#include "Physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "Core/Node.h"
#include "Physics/PhysicsBody.h"
#include "Physics/ShapeMesh.h"

namespace orrin {

namespace {
bool Positive(const Vec3& v) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || !(v[i] > 0)) return false;
    return true;
}
}  // namespace

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    Rebuild();
}

bool BoxCollider::Validate(const Vec3& scale, std::string& why) const {
    if (!Positive(size_)) {
        why = "size (" + std::to_string(size_.x) + ", " + std::to_string(size_.y) + ", " +
              std::to_string(size_.z) + ") is not positive and finite";
        return false;
    }
    // A good size can still fail here: a zero scale on one axis makes that product 0.
    if (!Positive(size_ * scale)) {
        why = "the node's scale flattens the box";
        return false;
    }
    return true;
}

std::unique_ptr<ColliderShape> BoxCollider::BuildShape(const Vec3& scale) const {
    auto s = std::make_unique<ColliderShape>();
    // Bullet takes half extents. The margin is a quarter of the thinnest one, capped at 0.04: 0.05
    // gives 0.0125, 0.5 gives 0.04.
    const Vec3 half = size_ * scale * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's default margin would round off small boxes.
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    s->shape = std::move(box);
    return s;
}

// Passes the half size unscaled, along with the node, where BuildShape multiplies the scale in
// itself.
void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const {
    shape_mesh::Box(*GetNode(), Center(), size_ * 0.5f, vertices, indices);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) {
    b.Base<Collider>().Field("size", &BoxCollider::size_);
}

}  // namespace orrin
