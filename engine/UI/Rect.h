#pragma once
#include <algorithm>

#include "Core/Math.h"

namespace orrin {

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    Rect(Vec2 min, Vec2 size) : x(min.x), y(min.y), width(size.x), height(size.y) {}
    static Rect MinMax(Vec2 min, Vec2 max) { return Rect(min, max - min); }

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The lower and left edges belong to the rect, the upper and right do not.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect Intersect(const Rect& o) const {
        const Vec2 lo = glm::max(Min(), o.Min()), hi = glm::min(Max(), o.Max());
        return MinMax(lo, glm::max(lo, hi));
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace orrin
