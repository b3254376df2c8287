/*
 * Builds a canvas with a joystick over its left half, plays finger gestures on it, and checks the
 * direction, the ring and the knob. Pointer() sends one sample and runs one frame, so each call is
 * one step of a gesture and the order of calls is the gesture itself. The later tests join the
 * stick to the Movement action, first through the joystick's own control path and then through a
 * separate control on the same node.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Application.h"
#include "Input/InputActionAsset.h"
#include "Input/InputSystem.h"
#include "Kits/Joystick.h"
#include "Scene/Resources.h"
#include "UI/Canvas.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "support/HeadlessFixture.h"

namespace orrin {
namespace {

// The joystick takes the left half of a 1080 x 1920 screen; its ring is 300
// units wide, so a radius is 150 pixels at this size.
class JoystickTest : public test::HeadlessTest {
protected:
    void SetUp() override { Build(1080, 1920); }

    // Can be called again for another screen size. It overwrites the three widget pointers, so the
    // earlier canvas should be destroyed first.
    void Build(int w, int h) {
        Application::SetScreen(w, h, 420);
        Node* canvas = MakeNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Node* area = MakeNode("Joystick", canvas);
        auto* rect = area->AddComponent<RectTransform>();
        // With a size delta of zero the rectangle is exactly the span of its anchors: x from 0 to
        // 540 on a 1080 pixel screen, over the full height.
        rect->SetAnchors({0, 0}, {0.5f, 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
        // Alpha zero keeps the area unseen, yet presses on it must still reach the joystick.
        area->AddComponent<Image>()->color.a = 0;
        // Built inactive and then shown, as a scene file builds it: the
        // widget's references are in place when it is first enabled.
        area->SetActive(false);
        joystick = area->AddComponent<Joystick>();
        Node* ring = MakeNode("Background", area);
        background = ring->AddComponent<RectTransform>();
        background->SetSizeDelta({300, 300});
        Node* knob = MakeNode("Handle", ring);
        handle = knob->AddComponent<RectTransform>();
        handle->SetSizeDelta({100, 100});
        joystick->background = background;
        joystick->handle = handle;
        area->SetActive(true);
    }
    // The id tells fingers apart. Repeating an id with down still true drags that finger, and
    // false lifts it.
    void Pointer(Vec2 p, bool down, int id = 0) {
        InputSystem::Get().PushPointer(id, p.x, p.y, down);
        Frame();
    }
    // In the same screen pixels as the pointer positions, so the two can be compared directly.
    Vec2 RingCenter() const { return background->WorldRect().Center(); }

    Joystick* joystick = nullptr;
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(JoystickTest, AppearsWhereThePointerGoesDownInsideItsArea) {
    EXPECT_FALSE(background->GetNode()->ActiveSelf());
    Pointer({900, 400}, true);  // the right half is not the joystick's
    EXPECT_FALSE(joystick->Held());
    EXPECT_FALSE(background->GetNode()->ActiveSelf());
    // Lifts the finger, so the next call is a fresh press inside the area and not a drag that
    // began outside it.
    Pointer({900, 400}, false);

    Pointer({200, 400}, true);
    EXPECT_TRUE(joystick->Held());
    EXPECT_TRUE(background->GetNode()->ActiveSelf());
    EXPECT_EQ(RingCenter(), Vec2(200, 400));
    // A press alone gives no direction, because the ring is centred on the finger and the offset
    // is zero.
    EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
}

struct DragCase {
    const char* name;
    Vec2 offset;  // pixels from where the finger went down
    float deadZone;
    Vec2 direction;
};

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, DirectionIsTheOffsetInRingRadiiClampedToOne) {
    const DragCase& c = GetParam();
    joystick->deadZone = c.deadZone;
    const Vec2 start(300, 600);
    // The press fixes the centre of the ring. The second call then moves the same finger by the
    // offset of the case.
    Pointer(start, true);
    Pointer(start + c.offset, true);
    const Vec2 d = joystick->Direction();
    EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(d.y, c.direction.y, 1e-5f);
    // The small allowance is for rounding: a clamped diagonal may come out a hair longer than 1.
    EXPECT_LE(glm::length(d), 1.0f + 1e-6f);
    EXPECT_EQ(RingCenter(), start) << "the ring stays where the finger went down";
    const Vec2 knob = handle->AnchoredPosition();
    // The knob follows the clamped direction, not the finger: dragged 600 pixels to the right it
    // stops at 150, on the edge of the ring.
    EXPECT_NEAR(knob.x, d.x * 150, 1e-3f);
    EXPECT_NEAR(knob.y, d.y * 150, 1e-3f);
}

const float kDiag = std::sqrt(0.5f);
// Offsets are divided by the radius of 150: 75 gives 0.5, and 3 gives 0.02, which passes because
// that dead zone is 0. 600 gives 4 and is cut to 1. (400, 400) keeps its angle and is shortened to
// length 1, about 0.707 on each axis. 12 gives 0.08, below the dead zone of 0.1, so it reads as
// zero.
INSTANTIATE_TEST_SUITE_P(Drags, JoystickDragTest,
                         ::testing::Values(DragCase{"HalfRight", {75, 0}, 0, {0.5f, 0}},
                                           DragCase{"FullDown", {0, -150}, 0, {0, -1}},
                                           DragCase{"FarRightIsClamped", {600, 0}, 0, {1, 0}},
                                           DragCase{"FarDiagonalIsClamped", {400, 400}, 0, {kDiag, kDiag}},
                                           DragCase{"SmallMoveGetsThrough", {3, 0}, 0, {0.02f, 0}},
                                           DragCase{"InsideTheDeadZone", {12, 0}, 0.1f, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, ReleaseReturnsToZeroAndHidesTheRing) {
    Pointer({300, 600}, true);
    Pointer({500, 700}, true);
    // Makes sure the stick was really deflected, so the zeros below come from the release. The
    // drag of (200, 100) is longer than the radius and is clamped to length 1.
    ASSERT_GT(glm::length(joystick->Direction()), 0.99f);
    Pointer({500, 700}, false);
    EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
    EXPECT_FALSE(joystick->Held());
    EXPECT_FALSE(background->GetNode()->ActiveSelf());
    // The knob is centred again while hidden, so the ring does not reappear with it off to one
    // side.
    EXPECT_EQ(handle->AnchoredPosition(), Vec2(0, 0));
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeTheStickOver) {
    Pointer({300, 600}, true, 0);
    Pointer({300, 750}, true, 0);
    // This point is also inside the joystick's area, so the finger is ignored because another one
    // holds the stick, not because of where it lands.
    Pointer({100, 300}, true, 1);
    Pointer({110, 300}, true, 1);
    EXPECT_EQ(RingCenter(), Vec2(300, 600));
    EXPECT_NEAR(joystick->Direction().y, 1, 1e-5f);
    // Lifting the second finger must not let go of a stick that the first one still holds.
    Pointer({110, 300}, false, 1);
    EXPECT_TRUE(joystick->Held());
}

TEST_F(JoystickTest, RingRadiusIsInUIUnitsWhateverTheScreen) {
    // The root is the canvas node, so the whole first joystick goes and only the new one can
    // answer the pointer.
    world().Destroy(background->GetNode()->GetRoot());
    Frame();
    Build(540, 960);  // half the pixels: a radius is 75 pixels
    Pointer({100, 300}, true);
    // A move of 75 pixels is one full radius on this screen. If the radius were still 150 pixels,
    // the direction would be 0.5.
    Pointer({175, 300}, true);
    EXPECT_NEAR(joystick->Direction().x, 1, 1e-5f);
}

// The player's movement reads the stick through the input action, as it
// would a gamepad's.
class JoystickMovementTest : public JoystickTest {
protected:
    void SetUp() override {
        // Must come first, since it builds the joystick that these tests use.
        JoystickTest::SetUp();
        asset = Resources::Load<InputActionAsset>("Input/PlayerInput");
        ASSERT_TRUE(asset);
        movement = asset->FindAction("Movement");
        ASSERT_NE(movement, nullptr);
        movement->Enable();
    }
    std::shared_ptr<InputActionAsset> asset;
    InputAction* movement = nullptr;
};

TEST_F(JoystickMovementTest, MovementActionReadsTheStickThroughItsControlPath) {
    // Has to match a binding of the Movement action, as the path is the only link between the two.
    joystick->SetControlPath("<VirtualJoystick>/stick");
    Pointer({300, 600}, true);
    // 75 pixels right and 75 down give (0.5, -0.5). Its length of about 0.71 is below 1, so
    // nothing is clamped.
    Pointer({300 + 75, 600 - 75}, true);
    const Vec2 v = movement->ReadValue<Vec2>();
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, -0.5f, 1e-5f);
    Pointer({300 + 75, 600 - 75}, false);
    EXPECT_EQ(movement->ReadValue<Vec2>(), Vec2(0, 0));
}

// The game's control on the joystick object: it forwards the widget's
// direction on every drag and lets go on release.
class ForwardingControl : public OnScreenControl, public IDragHandler, public IPointerUpHandler {
public:
    std::string m_ControlPath = "<VirtualJoystick>/stick";
    // A Ref and not a raw pointer, so that a drag arriving after the joystick is gone is simply
    // skipped.
    Ref<Joystick> joystick;
    const std::string& ControlPath() const override { return m_ControlPath; }
    void SetControlPath(const std::string& p) override { m_ControlPath = p; }
    // Direction() must already include this drag when the call comes. The test below depends on
    // it, as it expects the full value after a single drag.
    void OnDrag(PointerEventData&) override {
        if (Joystick* j = joystick.Get()) SendValueToControl(j->Direction());
    }
    // A control keeps its last value until another is written, so without this zero the player
    // would go on walking after the release.
    void OnPointerUp(PointerEventData&) override { SendValueToControl(Vec2(0.0f)); }
};

TEST_F(JoystickMovementTest, AControlBesideTheWidgetForwardsItsDirection) {
    auto* control = joystick->GetNode()->AddComponent<ForwardingControl>();
    control->joystick = joystick;
    Pointer({300, 600}, true);
    // 300 pixels up is two radii, clamped to 1. The joystick's own control path is not set in this
    // test, so the value arrives through the forwarding control.
    Pointer({300, 900}, true);
    EXPECT_EQ(movement->ReadValue<Vec2>(), Vec2(0, 1));
    // Measured from the first press at x = 300, not from the last position: 200 pixels to the left
    // is -1.33 radii, clamped to -1.
    Pointer({100, 600}, true);
    EXPECT_NEAR(movement->ReadValue<Vec2>().x, -1, 1e-5f);
    Pointer({100, 600}, false);
    EXPECT_EQ(movement->ReadValue<Vec2>(), Vec2(0, 0));
}

}  // namespace
}  // namespace orrin
