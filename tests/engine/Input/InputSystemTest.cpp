/*
 * Checks how pushed key and pointer events become per-frame state. Pushing only queues an event;
 * the next Frame() applies the queue, sets the held state and raises the pressed and released
 * flags, which last until the frame after. Each test therefore pushes, runs a frame and reads, and
 * often runs one more frame to see the flags drop.
 */
#include <gtest/gtest.h>

#include "Input/InputSystem.h"
#include "support/HeadlessFixture.h"

namespace orrin {
namespace {

class InputSystemTest : public test::HeadlessTest {
protected:
    InputSystem& input = InputSystem::Get();
};

TEST_F(InputSystemTest, KeyStateIsLatchedPerFrame) {
    input.PushKey(Key::W, true);
    EXPECT_FALSE(input.GetKey(Key::W)) << "nothing applies before the input stage";
    Frame();
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    Frame();
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W)) << "down lasts one frame";
    input.PushKey(Key::W, true);  // platform key repeat
    // The key is already held, so another press is not a new one and must not raise the down flag
    // again.
    Frame();
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    input.PushKey(Key::W, false);
    Frame();
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    Frame();
    EXPECT_FALSE(input.GetKeyUp(Key::W));
}

TEST_F(InputSystemTest, ATapBetweenTwoFramesIsNotLost) {
    input.PushKey(Key::Escape, true);
    input.PushKey(Key::Escape, false);
    // Both events fall in the same frame. The down and up flags are both raised although the key
    // ends as not held, so code that looks only at GetKey would miss the tap.
    Frame();
    EXPECT_TRUE(input.BackPressedThisFrame());
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    Frame();
    EXPECT_FALSE(input.BackPressedThisFrame());
}

TEST_F(InputSystemTest, PrimaryPointerPressAndReleaseHoldForTheirFrame) {
    input.PushPointer(0, 100, 200, true);
    Frame();
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 200));

    // A second finger is not the primary pointer.
    input.PushPointer(7, 400, 400, true);
    // A push with the same id that is still down is a move, so the position changes and no new
    // press is reported.
    input.PushPointer(0, 120, 210, true);
    Frame();
    EXPECT_FALSE(input.PointerPressedThisFrame());
    EXPECT_EQ(input.PointerPosition(), Vec2(120, 210));

    input.PushPointer(7, 400, 400, false);
    Frame();
    EXPECT_FALSE(input.PointerReleasedThisFrame()) << "only the primary pointer's release counts";
    input.PushPointer(0, 130, 220, false);
    Frame();
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    Frame();
    EXPECT_FALSE(input.PointerReleasedThisFrame());
}

TEST_F(InputSystemTest, PointerEventsComeInOrderWithAMoveBeforeAReleaseElsewhere) {
    input.PushPointer(0, 10, 10, true);
    input.PushPointer(0, 10, 10, true);  // no change: no event
    input.PushPointer(0, 30, 10, true);
    input.PushPointer(0, 50, 10, false);
    Frame();
    const auto& events = input.PointerEvents();
    // Four pushes give four events, but not one each: the first is Down, the repeat gives none,
    // the third is a Move to 30, and the release at a new place gives a Move to 50 and then Up. A
    // listener thus learns the final position before the release.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    EXPECT_EQ(events[1].position, Vec2(30, 10));
    EXPECT_EQ(events[2].phase, PointerPhase::Move);
    EXPECT_EQ(events[2].position, Vec2(50, 10));
    EXPECT_EQ(events[3].phase, PointerPhase::Up);
    EXPECT_TRUE(events[3].primary);
    Frame();
    EXPECT_TRUE(input.PointerEvents().empty());
}

}  // namespace
}  // namespace orrin
