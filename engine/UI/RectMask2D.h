#pragma once
#include "Core/TypeRegistry.h"

namespace orrin {

// Clips what lies below it to its rect, for drawing and for the pointer: a
// scroll view's viewport, so tiles scrolled out of it neither show nor take taps.
class RectMask2D : public Behaviour {
public:
    const char* TypeName() const override { return "RectMask2D"; }
};

}  // namespace orrin
