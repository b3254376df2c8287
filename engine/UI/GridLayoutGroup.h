#pragma once
#include "UI/LayoutGroup.h"

namespace orrin {

// Children as equal cells in rows and columns, filled from the start corner
// along the start axis. Flexible fits as many cells as the rect holds; a
// fixed column (or row) count fixes that many.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int32_t constraintCount = 2;

    const char* TypeName() const override { return "GridLayoutGroup"; }
    static void Describe(TypeBuilder<GridLayoutGroup>& b);

protected:
    void Arrange(RectTransform& self) override;
    void HashSettings(uint64_t& h) const override;
};

}  // namespace orrin
