/*
 * Places children as equal cells in a grid. Arrange settles the column and row counts, measures
 * the block of cells in use, asks StartOffset where that block begins, then turns each child's
 * index into a cell. HashSettings mixes in the settings that Arrange reads from this class, so a
 * new setting that affects placement belongs in both.
 */
#include "UI/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace orrin {

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& b) {
    b.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

void GridLayoutGroup::HashSettings(uint64_t& h) const {
    Mix(h, cellSize.x);
    Mix(h, cellSize.y);
    Mix(h, spacing.x);
    Mix(h, spacing.y);
    // Each enum gets its own bits, so different combinations do not overlap.
    Mix(h, static_cast<uint64_t>(startCorner) | static_cast<uint64_t>(startAxis) << 4 |
               static_cast<uint64_t>(constraint) << 8 | static_cast<uint64_t>(constraintCount) << 16);
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const int n = ChildCount();
    if (n == 0) return;
    const Vec2 size = self.GetRect().Size();
    const int count = std::max(1, static_cast<int>(constraintCount));
    auto fits = [&](int axis) {
        const float room = size[axis] - (axis == 0 ? padding.Horizontal() : padding.Vertical());
        const float step = cellSize[axis] + spacing[axis];
        // The last cell needs no gap after it, so one spacing is added back: room 320 with cells
        // of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding error from
        // losing a cell that fits exactly.
        return step > 0 ? std::max(1, static_cast<int>(std::floor((room + spacing[axis] + 0.001f) / step))) : 1;
    };
    int columns, rows;
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        // Rounds up: 7 children in 3 columns need 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = (n + rows - 1) / rows;
    } else {
        columns = fits(0);
        rows = fits(1);
    }
    int perLine, usedColumns, usedRows;
    if (startAxis == StartAxis::Horizontal) {
        perLine = columns;
        // Unused columns are left out of the block, so 2 children in a grid of 5 columns are
        // aligned as 2 columns.
        usedColumns = std::clamp(columns, 1, n);
        usedRows = std::clamp(rows, 1, (n + perLine - 1) / perLine);
    } else {
        perLine = rows;
        usedRows = std::clamp(rows, 1, n);
        usedColumns = std::clamp(columns, 1, (n + perLine - 1) / perLine);
    }
    const Vec2 required(usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                        usedRows * cellSize.y + (usedRows - 1) * spacing.y);
    const Vec2 start(StartOffset(self, 0, required.x), StartOffset(self, 1, required.y));
    const int corner = static_cast<int>(startCorner);
    ForChildren([&](RectTransform& child, int i) {
        int x, y;
        if (startAxis == StartAxis::Horizontal) {
            x = i % perLine;
            y = i / perLine;
        } else {
            x = i / perLine;
            y = i % perLine;
        }
        // Odd corners are the right-hand ones, and 2 and 3 are the lower ones. Mirroring stays
        // within the used cells: column 0 of 3 becomes column 2.
        if (corner % 2 == 1) x = usedColumns - 1 - x;
        if (corner / 2 == 1) y = usedRows - 1 - y;
        child.SetInsetAndSizeFromParentEdge(RectTransform::Axis::Horizontal, start.x + (cellSize.x + spacing.x) * x,
                                            cellSize.x);
        child.SetInsetAndSizeFromParentEdge(RectTransform::Axis::Vertical, start.y + (cellSize.y + spacing.y) * y,
                                            cellSize.y);
    });
}

}  // namespace orrin
