#pragma once
#include <algorithm>

#include "Core/Math.h"

namespace orrin {

// Axis-aligned box by centre and half size, as meshes report their extent.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool Contains(const Vec3& p, float tolerance = 0.0f) const {
        Vec3 d = glm::abs(p - center) - extents;
        return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
    }
};

}  // namespace orrin
