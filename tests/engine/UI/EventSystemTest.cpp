/*
 * Sends taps through the input queue and checks which button takes them, then checks the order of
 * the draw list. Widgets are placed by their centre from the parent's lower-left corner, and the
 * screen matches the reference size, so positions directly under the canvas are also pixels. The
 * topmost hit decides the target: a later sibling or a higher canvas wins, unless its graphic,
 * node or canvas group lets the pointer through. Tests add to shared counters click by click, so
 * the expected numbers are running totals and the order of steps matters.
 */
#include <gtest/gtest.h>

#include "UI/CanvasGroup.h"
#include "UI/EventSystem.h"
#include "UI/RectMask2D.h"
#include "UI/Text.h"
#include "UITest.h"

namespace orrin {
namespace {

class EventSystemTest : public test::UITest {
protected:
    void SetUp() override { canvas = MakeCanvas()->GetNode(); }
    Node* canvas = nullptr;
};

TEST_F(EventSystemTest, ClickGoesToTheLaterSiblingWhereButtonsOverlap) {
    int a = 0, b = 0;
    // A covers x 200 to 400 and B covers 300 to 500. A tap at 350 is therefore inside both, and
    // one at 220 is inside A alone.
    MakeButton("A", canvas, {300, 500}, {200, 200}, &a);
    MakeButton("B", canvas, {400, 500}, {200, 200}, &b);
    Click({350, 500});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Click({220, 500});  // only A is there
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    Click({900, 1500});  // nothing there
    EXPECT_EQ(a + b, 2);
}

TEST_F(EventSystemTest, ClickOnALabelReachesItsButton) {
    int clicks = 0;
    Button* button = MakeButton("Button", canvas, {540, 960}, {400, 120}, &clicks);
    // The label's centre (200, 60) is measured from the button's lower-left corner, which puts it
    // in the middle of the 400 x 120 button. The tap at (540, 960) lands on the label as well as
    // on the button's own image, and must still count once.
    RectTransform* label = Widget("Label", button->GetNode(), {200, 60}, {300, 80});
    label->GetNode()->AddComponent<Text>()->text = "PLAY";
    Click({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverThePressedButton) {
    int a = 0, b = 0;
    MakeButton("A", canvas, {200, 200}, {100, 100}, &a);
    MakeButton("B", canvas, {600, 200}, {100, 100}, &b);
    // Press on A and release on B are queued together and handled in a single frame. Neither
    // button may count: A did not get the release, B did not get the press.
    input().PushPointer(0, 200, 200, true);
    input().PushPointer(0, 600, 200, false);
    Frame();
    EXPECT_EQ(a + b, 0);
    // Moving inside the button before letting go is still a click.
    input().PushPointer(0, 190, 190, true);
    // A covers 150 to 250 on both axes, so the pointer stays inside it from (190, 190) to (230,
    // 225).
    input().PushPointer(0, 230, 225, true);
    input().PushPointer(0, 230, 225, false);
    Frame();
    EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, NonTargetsDisabledAndHiddenWidgetsLetThePointerThrough) {
    int under = 0, over = 0;
    MakeButton("Under", canvas, {540, 960}, {300, 300}, &under);
    Button* top = MakeButton("Over", canvas, {540, 960}, {300, 300}, &over);
    auto* image = top->GetNode()->GetComponent<Image>();

    // Each step switches one thing off and puts it back before the next, so a tap that falls
    // through can be blamed on that one setting. The lower button gains one click per step, up to
    // 3.
    image->raycastTarget = false;
    Click({540, 960});
    EXPECT_EQ(under, 1);

    image->raycastTarget = true;
    image->SetEnabled(false);
    Click({540, 960});
    EXPECT_EQ(under, 2);

    image->SetEnabled(true);
    top->GetNode()->SetActive(false);
    Click({540, 960});
    EXPECT_EQ(under, 3);

    top->GetNode()->SetActive(true);
    // Unlike the three cases before, this one must not fall through: the upper button swallows the
    // tap without acting on it, so both counts stay as they were.
    top->interactable = false;
    Click({540, 960});
    EXPECT_EQ(under, 3) << "a button that is not interactable still covers what is below";
    EXPECT_EQ(over, 0);
    top->interactable = true;
    Click({540, 960});
    EXPECT_EQ(over, 1);
}

// An overlay panel with a canvas group, a full-screen shield image and its own
// button, over a button of the screen below.
struct GroupCase {
    const char* name;
    bool blocksRaycasts, interactable;
    float alpha;
    int belowClicks, overlayClicks;
};

// Runs on the fixture's canvas with one GroupCase at a time. The overlay button lies exactly over
// the lower one, so the two counts tell whether the tap was taken by the overlay, swallowed, or
// passed on.
class CanvasGroupRoutingTest : public EventSystemTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupRoutingTest, ClickFollowsTheGroup) {
    const GroupCase& c = GetParam();
    int below = 0, overlay = 0;
    MakeButton("Below", canvas, {540, 960}, {300, 300}, &below);
    Image* shield = Panel("Overlay", canvas, {540, 960}, {1080, 1920});
    // The shield is transparent through its own colour in every case, while c.alpha varies the
    // group's alpha separately.
    shield->color.a = 0;
    auto* group = shield->GetNode()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = c.blocksRaycasts;
    group->interactable = c.interactable;
    group->SetAlpha(c.alpha);
    MakeButton("OverlayButton", shield->GetNode(), {540, 960}, {300, 300}, &overlay);
    Click({540, 960});
    EXPECT_EQ(below, c.belowClicks);
    EXPECT_EQ(overlay, c.overlayClicks);
}

// With blocksRaycasts on, the lower button gets nothing, even at group alpha 0 or when the group
// is not interactable. With it off, the whole overlay is skipped, its button included, so the tap
// counts below whatever the interactable flag says.
INSTANTIATE_TEST_SUITE_P(
    Groups, CanvasGroupRoutingTest,
    ::testing::Values(GroupCase{"Blocking", true, true, 1, 0, 1},
                      GroupCase{"BlockingNotInteractable", true, false, 1, 0, 0},
                      GroupCase{"InvisibleStillBlocks", true, true, 0, 0, 1},
                      GroupCase{"PassThrough", false, true, 1, 1, 0},
                      GroupCase{"PassThroughNotInteractable", false, false, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, AGroupThatIgnoresItsParentsStartsAfresh) {
    int clicks = 0;
    Node* outer = Widget("Outer", canvas, {540, 960}, {1080, 1920})->GetNode();
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->interactable = false;
    outerGroup->blocksRaycasts = false;
    Button* b = MakeButton("Inner", outer, {540, 960}, {200, 200}, &clicks);
    Click({540, 960});
    EXPECT_EQ(clicks, 0);
    // The new group keeps its other settings at their defaults, which allow taps. Ignoring its
    // parents cuts off both of the outer group's refusals at once.
    b->GetNode()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    Click({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasIsOnTop) {
    int front = 0, back = 0;
    Node* top = MakeCanvas("Popup", 5)->GetNode();
    Node* bottom = MakeCanvas("Hud", 0)->GetNode();  // enabled later, yet below
    MakeButton("Front", top, {540, 960}, {200, 200}, &front);
    MakeButton("Back", bottom, {540, 960}, {200, 200}, &back);
    Click({540, 960});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    // Writing the field is enough; no refresh call is made before the next tap. At -1 the popup
    // drops below the order 0 canvas, and the tap that went to Front now goes to Back.
    top->GetComponent<Canvas>()->sortingOrder = -1;
    Click({540, 960});
    EXPECT_EQ(back, 1);
}

TEST_F(EventSystemTest, MaskedContentTakesNoTapsOutsideTheMask) {
    int clicks = 0;
    RectTransform* view = Widget("Viewport", canvas, {540, 960}, {400, 400});
    // The mask limits taps as well as drawing. The viewport covers x 340 to 740 and the tile 640
    // to 840, so 760 is on the tile but cut off, while 720 is inside both.
    view->GetNode()->AddComponent<RectMask2D>();
    // Lies half outside the viewport's right edge (x 740).
    MakeButton("Tile", view->GetNode(), {400, 200}, {200, 200}, &clicks);
    Click({760, 960});
    EXPECT_EQ(clicks, 0);
    Click({720, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DrawListIsHierarchyOrderWithCanvasesBySortOrder) {
    Node* popup = MakeCanvas("Popup", 1)->GetNode();
    Image* first = Panel("First", canvas, {100, 100}, {10, 10});
    Image* child = Panel("Child", first->GetNode(), {5, 5}, {4, 4});
    Image* second = Panel("Second", canvas, {100, 100}, {10, 10});
    Image* over = Panel("Over", popup, {100, 100}, {10, 10});
    Panel("Hidden", canvas, {100, 100}, {10, 10})->GetNode()->SetActive(false);
    // Group alpha and the image's own alpha multiply, so 0.5 x 0.5 gives the 0.25 expected in the
    // list.
    auto* group = second->GetNode()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    second->SetAlpha(0.5f);

    std::vector<UIDrawItem> list;
    engine->GetSystem<EventSystem>().CollectDrawList(list);
    // Five panels are made but four are listed, because the inactive one is left out. A child
    // comes straight after its parent and before the parent's next sibling, and the popup canvas
    // comes last for its higher order.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].graphic, first);
    EXPECT_EQ(list[1].graphic, child);
    EXPECT_EQ(list[2].graphic, second);
    EXPECT_FLOAT_EQ(list[2].color.a, 0.25f);
    EXPECT_EQ(list[3].graphic, over);
}

}  // namespace
}  // namespace orrin
