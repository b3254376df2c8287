#pragma once

namespace orrin {

// Where text sits in its rect, and where layout groups put their children.
// Columns run left to right, rows top to bottom (value % 3 and value / 3).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

}  // namespace orrin
