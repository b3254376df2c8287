#pragma once
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace kestrel {

// A closed 2D outline drawn on a node of its own, in that node's local XY
// plane; the stream reads it once as its cross-section. The node's scale
// stretches it, so the stream's thickness can be tuned without redrawing.
class PolygonOutline : public orrin::Component {
public:
    std::vector<orrin::Vec2> points;

    const char* TypeName() const override { return "PolygonOutline"; }
    static void Describe(orrin::TypeBuilder<PolygonOutline>& b) { b.Field("points", &PolygonOutline::points); }
};

}  // namespace kestrel
