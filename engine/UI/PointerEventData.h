#pragma once
#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Object.h"

namespace orrin {

// What a pointer handler learns about the pointer. Positions are screen pixels
// from the bottom-left corner.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};          // since the previous event of this pointer
    Vec2 pressPosition{0.0f};  // where it went down
    // The node the top-most raycast target under the pointer sits on.
    Ref<Node> pointerCurrentRaycast;
    // The node that took the press (it gets up and click), and the one that
    // takes the drag.
    Ref<Node> pointerPress;
    Ref<Node> pointerDrag;
    bool dragging = false;
    // A drag that another node took cancels the click.
    bool eligibleForClick = false;
    // Set false in an initialize-potential-drag handler to drag from the first pixel.
    bool useDragThreshold = true;
};

}  // namespace orrin
