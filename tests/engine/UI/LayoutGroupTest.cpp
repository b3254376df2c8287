/*
 * Checks where layout groups put their children, as rectangles on the screen. Children are made at
 * a neutral position, the group's fields are set, and a layout pass then moves them, started by
 * enabling the group, by Rebuild(), by the end of a frame or by a forced canvas update. Rows fill
 * from the group's upper-left corner at (100, 500) unless alignment or start corner says
 * otherwise, so y values fall as content grows.
 */
#include <gtest/gtest.h>

#include "UI/GridLayoutGroup.h"
#include "UI/HorizontalLayoutGroup.h"
#include "UI/VerticalLayoutGroup.h"
#include "UITest.h"

namespace orrin {
namespace {

// A 600 x 400 group with its lower-left corner at (100, 100) on the screen.
class LayoutGroupTest : public test::UITest {
protected:
    void SetUp() override {
        Node* canvas = MakeCanvas()->GetNode();
        group = Widget("Group", canvas, {400, 300}, {600, 400});
    }
    // Adds the children before the group component. Fields that a test sets on the returned group
    // come later still, so a test must start another pass before it reads positions.
    template <class G>
    G* Make(int children, Vec2 childSize = {100, 50}) {
        for (int i = 0; i < children; ++i) Widget("C" + std::to_string(i), group->GetNode(), {0, 0}, childSize);
        return group->GetNode()->AddComponent<G>();
    }
    Rect At(int i) const { return RectTransform::Of(group->GetNode()->GetChild(i))->WorldRect(); }
    RectTransform* group = nullptr;
};

TEST_F(LayoutGroupTest, HorizontalPacksChildrenByAlignment) {
    auto* row = group->GetNode()->AddComponent<HorizontalLayoutGroup>();
    // The group is off while children and fields are set up. Enabling it lays them out at once,
    // without Rebuild() or a frame: x = 100 + 20, y = 500 - 30 - 50 = 420, and each further child
    // is 110 to the right.
    row->SetEnabled(false);
    for (int i = 0; i < 3; ++i) Widget("C" + std::to_string(i), group->GetNode(), {0, 0}, {100, 50});
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    row->spacing = 10;
    row->padding = RectOffset{20, 0, 30, 0};
    row->SetEnabled(true);
    EXPECT_EQ(At(0), Rect(120, 420, 100, 50));
    EXPECT_EQ(At(2), Rect(340, 420, 100, 50));
    row->childAlignment = TextAnchor::MiddleCenter;
    row->Rebuild();
    // 320 wide block centred in the 580 left after padding; heights centred likewise.
    EXPECT_EQ(At(0), Rect(250, 260, 100, 50));
}

TEST_F(LayoutGroupTest, ControlledAndExpandedChildrenShareTheRow) {
    auto* row = Make<HorizontalLayoutGroup>(3);
    // Force expand keeps its default here, so the 600 x 400 area is split into three columns of
    // 200, each at full height.
    row->childControlWidth = row->childControlHeight = true;
    row->spacing = 0;
    row->Rebuild();
    EXPECT_EQ(At(0), Rect(100, 100, 200, 400));
    EXPECT_EQ(At(1), Rect(300, 100, 200, 400));
    row->Rebuild();
    EXPECT_EQ(At(2), Rect(500, 100, 200, 400)) << "a second pass keeps the layout";
}

TEST_F(LayoutGroupTest, VerticalRunsTopToBottom) {
    auto* column = Make<VerticalLayoutGroup>(3);
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    // The top edge is 500, so the first child starts at 450 and the second at 450 - 5 - 50 = 395.
    column->spacing = 5;
    column->Rebuild();
    EXPECT_EQ(At(0), Rect(100, 450, 100, 50));
    EXPECT_EQ(At(1), Rect(100, 395, 100, 50));
}

TEST_F(LayoutGroupTest, GridFillsRowsOfFixedColumns) {
    auto* grid = Make<GridLayoutGroup>(5);
    grid->cellSize = {150, 100};
    grid->spacing = {10, 20};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Five cells in two columns make three rows. Cell 4 opens the third, at y = 500 - 3 x 100 - 2
    // x 20 = 160. Starting from the lower right puts cell 0 in that same row, in the right column.
    grid->constraintCount = 2;
    grid->Rebuild();
    EXPECT_EQ(At(0), Rect(100, 400, 150, 100));
    EXPECT_EQ(At(1), Rect(260, 400, 150, 100));
    EXPECT_EQ(At(4), Rect(100, 160, 150, 100));
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->Rebuild();
    EXPECT_EQ(At(0), Rect(260, 160, 150, 100));
}

TEST_F(LayoutGroupTest, ChangesLayOutAtTheEndOfTheFrameOrAtOnceWhenForced) {
    auto* row = Make<HorizontalLayoutGroup>(3);
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    Frame();
    ASSERT_EQ(At(1), Rect(200, 450, 100, 50));
    // Moving a child (a tween, say) sticks while nothing the layout depends on changes.
    group->GetNode()->GetChild(1)->SetLocalPosition({0, 0, 0});
    Frame();
    EXPECT_NE(At(1), Rect(200, 450, 100, 50));

    // Hiding a child does change the layout, but the move waits for the end of the frame. Child 1
    // then takes the first place, at x 100.
    group->GetNode()->GetChild(0)->SetActive(false);
    EXPECT_NE(At(1).x, 100) << "not before the frame ends";
    Frame();
    EXPECT_EQ(At(1), Rect(100, 450, 100, 50));

    group->GetNode()->GetChild(0)->SetActive(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(At(1), Rect(200, 450, 100, 50));
}

}  // namespace
}  // namespace orrin
