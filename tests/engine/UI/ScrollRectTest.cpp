/*
 * Drives a horizontal scroll view with pointer input and frames, and checks where its content ends
 * up. Dragging, inertia and the spring all move the content's anchored position, and the
 * normalized position is derived from that same value. Tests either place the content directly or
 * push pointer samples, then run frames so that the view can react.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UI/RectMask2D.h"
#include "UI/ScrollRect.h"
#include "UITest.h"

namespace orrin {
namespace {

// A 1000 x 400 horizontal view over three 1000-wide pages; the content's
// left edge starts at the view's.
class ScrollRectTest : public test::UITest {
protected:
    void SetUp() override {
        Node* canvas = MakeCanvas()->GetNode();
        // On the screen the view spans x 40 to 1040 and y 760 to 1160, and the pointer positions
        // below lie inside it.
        Image* view = Panel("Scroll", canvas, {540, 960}, {1000, 400});
        view->GetNode()->AddComponent<RectMask2D>();
        scroll = view->GetNode()->AddComponent<ScrollRect>();
        scroll->vertical = false;
        content = MakeNode("Content", view->GetNode())->AddComponent<RectTransform>();
        // Anchor and pivot both lie on the left edge, so the anchored x is the distance from the
        // view's left edge to the content's. It goes negative as later pages come into view.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({3000, 400});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
    }
    // Presses at the first point and moves in equal steps with a frame after each, so the view
    // sees a gradual drag. The pointer is still down at the end; a test that needs the release
    // pushes it itself.
    void Drag(Vec2 from, Vec2 to, int steps) {
        input().PushPointer(0, from.x, from.y, true);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            const Vec2 p = from + (to - from) * (float(i) / steps);
            input().PushPointer(0, p.x, p.y, true);
            Frame();
        }
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionFollowsTheContent) {
    // The range is 3000 - 1000 = 2000 units, so -500 gives 0.25. Content pulled 100 past its start
    // gives -0.05, as the value is not clamped.
    const std::pair<float, float> cases[] = {{0, 0}, {-500, 0.25f}, {-1000, 0.5f}, {-2000, 1}, {100, -0.05f}};
    for (auto [x, normalized] : cases) {
        content->SetAnchoredPosition({x, 0});
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), normalized, 1e-5f) << "content at " << x;
    }
    scroll->SetVelocity({-300, 0});
    scroll->SetHorizontalNormalizedPosition(0.75f);
    EXPECT_NEAR(content->AnchoredPosition().x, -1500, 1e-3f);
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0)) << "placing the view stops its movement";
    // Snapping over a single page divides by zero; the view must stay where it is.
    scroll->SetHorizontalNormalizedPosition(std::nanf(""));
    EXPECT_NEAR(content->AnchoredPosition().x, -1500, 1e-3f);
}

TEST_F(ScrollRectTest, ContentNoWiderThanTheViewSitsAtItsStart) {
    // 800 - 1000 leaves no range to divide by, so the value has to be one of the two ends.
    content->SetSizeDelta({800, 400});
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    content->SetAnchoredPosition({-50, 0});
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 1) << "pulled past the start";
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndTheValueChangedEventCarriesThePosition) {
    std::vector<Vec2> values;
    scroll->onValueChanged.AddListener([&](Vec2 v) { values.push_back(v); });
    // The first move only starts the drag; the content follows from there.
    Drag({540, 960}, {330, 960}, 3);
    EXPECT_TRUE(scroll->Dragging());
    const float x = content->AnchoredPosition().x;
    // Each step is 70 units and two of the three move the content: 2 * 70 = 140.
    EXPECT_NEAR(x, -140, 1e-3f);
    EXPECT_EQ(content->AnchoredPosition().y, 0) << "a horizontal view keeps its content's height";
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back().x, -x / 2000, 1e-5f);
    EXPECT_LT(scroll->Velocity().x, 0) << "the drag gives the view its velocity";

    // Let go: the view glides on, and the position keeps following the content.
    input().PushPointer(0, 330, 960, false);
    // The release came at the last drag position, so the movement from here on is inertia.
    Frames(5);
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_LT(content->AnchoredPosition().x, x);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), -content->AnchoredPosition().x / 2000, 1e-5f);
    EXPECT_NEAR(values.back().x, scroll->HorizontalNormalizedPosition(), 1e-5f);

    // Once it has stopped, nothing changes and nothing is reported.
    RunFor(10);
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
    const size_t count = values.size();
    Frames(3);
    EXPECT_EQ(values.size(), count);
}

TEST_F(ScrollRectTest, InertiaDecaysByTheDecelerationRatePerSecond) {
    content->SetAnchoredPosition({-1000, 0});
    scroll->SetVelocity({-1000, 0});
    Frames(30);  // half a second
    // The velocity is multiplied by 0.135 per second, so by its square root, about 0.367, in half
    // a second. The way covered is about 316 units, against 500 without decay. That ends near
    // -1316, well short of the -2000 limit, so the spring takes no part.
    EXPECT_NEAR(scroll->Velocity().x, -1000 * std::sqrt(0.135f), 0.5f);
    EXPECT_LT(content->AnchoredPosition().x, -1000 - 300);
    EXPECT_GT(content->AnchoredPosition().x, -1000 - 500);
}

TEST_F(ScrollRectTest, ElasticViewSpringsBackInsideItsBounds) {
    content->SetAnchoredPosition({200, 0});
    RunFor(1);
    EXPECT_NEAR(content->AnchoredPosition().x, 0, 1);
    // Without bounds the same offset is a valid place, so the content must not move at all.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    content->SetAnchoredPosition({200, 0});
    RunFor(1);
    EXPECT_EQ(content->AnchoredPosition().x, 200);
}

TEST_F(ScrollRectTest, ADragThatStartsOnATileDoesNotClickIt) {
    int clicks = 0;
    // The tile's centre is at 40 + 500 = 540 across and 760 + 200 = 960 up, so it spans x 390 to
    // 690 on the screen.
    Button* tile = MakeButton("Tile", content->GetNode(), {500, 200}, {300, 300}, &clicks);
    ASSERT_NE(tile, nullptr);
    Click({90 + 500, 960});
    EXPECT_EQ(clicks, 1);
    // The first 25-unit step starts the drag and the second moves the content. The release still
    // falls on the tile, so only the view's claim on the drag keeps it from counting as a click.
    Drag({590, 960}, {540, 960}, 2);
    input().PushPointer(0, 540, 960, false);
    Frame();
    EXPECT_EQ(clicks, 1) << "the view took the drag";
    EXPECT_LT(content->AnchoredPosition().x, 0);
    EXPECT_FALSE(tile->IsPressed());
}

}  // namespace
}  // namespace orrin
