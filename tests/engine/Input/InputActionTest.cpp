/*
 * Checks how an input action turns device state into a value, mostly with the shipped Movement
 * action, which the fixture loads and enables. Key and stick input is pushed first and seen after
 * a Frame(), while a value written by an on-screen control can be read at once. The tests cover
 * each source, which one wins when two are active, and what happens when a control or the action
 * is disabled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Input/InputActionAsset.h"
#include "Input/InputSystem.h"
#include "Input/OnScreenControl.h"
#include "Scene/Resources.h"
#include "support/HeadlessFixture.h"

namespace orrin {
namespace {

class MovementTest : public test::HeadlessTest {
protected:
    // Done here rather than in a constructor because the fatal macros return from the function. A
    // fatal failure in SetUp also skips the test body, so movement is not used while null.
    void SetUp() override {
        asset = Resources::Load<InputActionAsset>("Input/PlayerInput");
        ASSERT_TRUE(asset);
        movement = asset->FindAction("Movement");
        ASSERT_NE(movement, nullptr);
        movement->Enable();
    }
    Vec2 Read() const { return movement->ReadValue<Vec2>(); }

    // Held for the whole test because movement is a raw pointer obtained from this asset.
    std::shared_ptr<InputActionAsset> asset;
    InputAction* movement = nullptr;
    InputSystem& input = InputSystem::Get();
};

struct KeysCase {
    const char* name;
    std::vector<Key> keys;
    Vec2 expected;
};

class MovementKeysTest : public MovementTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(MovementKeysTest, KeysReadAsAUnitDirection) {
    // The keys all go in before one Frame(), so they are read together as a chord.
    for (Key k : GetParam().keys) input.PushKey(k, true);
    Frame();
    const Vec2 v = Read();
    EXPECT_NEAR(v.x, GetParam().expected.x, 1e-5f);
    EXPECT_NEAR(v.y, GetParam().expected.y, 1e-5f);
}

const float kDiag = std::sqrt(0.5f);
// Two keys at right angles would give (1, 1), of length 1.41, and are scaled to about 0.707 on
// each axis, so diagonal movement is no faster. A and D together sum to zero, which must read as
// zero and not be divided by its own length.
INSTANTIATE_TEST_SUITE_P(Keyboard, MovementKeysTest,
                         ::testing::Values(KeysCase{"Nothing", {}, {0, 0}}, KeysCase{"W", {Key::W}, {0, 1}},
                                           KeysCase{"S", {Key::S}, {0, -1}}, KeysCase{"A", {Key::A}, {-1, 0}},
                                           KeysCase{"WD", {Key::W, Key::D}, {kDiag, kDiag}},
                                           KeysCase{"AS", {Key::A, Key::S}, {-kDiag, -kDiag}},
                                           KeysCase{"OppositesCancel", {Key::A, Key::D}, {0, 0}},
                                           KeysCase{"Arrows", {Key::DownArrow, Key::LeftArrow}, {-kDiag, -kDiag}},
                                           KeysCase{"OtherKeysIgnored", {Key::Q, Key::Space}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, GamepadStickAndReleasedKeys) {
    // This tilt has length 0.5, because 0.09 + 0.16 = 0.25. The D key pressed below has length 1
    // and replaces it; adding the two would give an x of 1.3.
    input.SetGamepadStick(Vec2(0.3f, -0.4f));
    Frame();
    EXPECT_EQ(Read(), Vec2(0.3f, -0.4f));
    // A held key pushes further than a half-tilted stick, so it wins.
    input.PushKey(Key::D, true);
    Frame();
    EXPECT_EQ(Read(), Vec2(1, 0));
    input.PushKey(Key::D, false);
    input.SetGamepadStick(Vec2(0.0f));
    Frame();
    EXPECT_EQ(Read(), Vec2(0, 0));
}

TEST_F(MovementTest, ReadsTheVirtualControlAnOnScreenControlWrites) {
    auto* control = MakeNode("Stick")->AddComponent<OnScreenControl>();
    control->SetControlPath("<VirtualJoystick>/stick");
    control->SendValueToControl(Vec2(-0.6f, 0.8f));
    EXPECT_EQ(Read(), Vec2(-0.6f, 0.8f)) << "a write is seen at once, within the frame";
    // Nothing is written during these frames, so the value must survive without being sent again.
    Frames(3);
    EXPECT_EQ(Read(), Vec2(-0.6f, 0.8f)) << "the control keeps its value between writes";
    control->SendValueToControl(Vec2(0.0f));
    EXPECT_EQ(Read(), Vec2(0, 0));
}

// Game widgets keep the path themselves, as a joystick control does.
class OwnPathControl : public OnScreenControl {
public:
    // Spelled in a different case from the path in the test above, so the action follows this
    // control only if the case is ignored.
    std::string m_ControlPath = "<virtualjoystick>/STICK";
    const std::string& ControlPath() const override { return m_ControlPath; }
    void SetControlPath(const std::string& p) override { m_ControlPath = p; }
};

TEST_F(MovementTest, OverriddenControlPathDrivesTheActionAndLetsGoWhenDisabled) {
    auto* control = MakeNode("Stick")->AddComponent<OwnPathControl>();
    control->SendValueToControl(Vec2(1, 0));
    EXPECT_EQ(Read(), Vec2(1, 0)) << "paths compare without case";
    // Nothing sends a zero here: disabling the control has to clear the value it last wrote.
    control->SetEnabled(false);
    EXPECT_EQ(Read(), Vec2(0, 0)) << "a disabled widget must not leave the player walking";
}

TEST_F(MovementTest, DisabledActionReadsZero) {
    input.PushKey(Key::W, true);
    Frame();
    ASSERT_EQ(Read(), Vec2(0, 1));
    // W stays held throughout. Disabling hides the key without forgetting it, so enabling again
    // reports it pressed with no new event and no frame in between.
    movement->Disable();
    EXPECT_EQ(Read(), Vec2(0, 0));
    EXPECT_FALSE(movement->IsPressed());
    movement->Enable();
    EXPECT_TRUE(movement->IsPressed());
}

TEST_F(MovementTest, ButtonActionBuiltInCode) {
    InputActionAsset local("local");
    InputAction& jump = local.AddAction("Jump", InputActionType::Button);
    ASSERT_TRUE(jump.AddBinding("<Keyboard>/space"));
    // A refused binding must leave the action as it was, so the count stays at 1.
    EXPECT_FALSE(jump.AddBinding("Keyboard/space")) << "malformed path";
    EXPECT_EQ(jump.BindingCount(), 1);
    // Enabling the asset enables the actions in it; jump is never enabled by itself.
    local.Enable();
    input.PushKey(Key::Space, true);
    Frame();
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_EQ(jump.ReadValue<float>(), 1.0f);
}

}  // namespace
}  // namespace orrin
