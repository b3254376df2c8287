#pragma once
#include <array>
#include <vector>

#include "Core/Math.h"
#include "Input/Key.h"
#include "Runtime/Engine.h"

namespace orrin {

enum class PointerPhase { Down, Move, Up };

// One change of one pointer, as the input stage saw it. Positions are screen
// pixels from the bottom-left corner, y up (the UI's world space).
struct PointerEvent {
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0.0f};
    bool primary = false;
};

// The input server: keyboard, gamepad stick, pointers and the virtual
// controls that on-screen controls write.
//
// The window driver (and tests, headless) inject what happened since the last
// frame with PushKey / PushPointer / SetGamepadStick; the input stage of the
// next frame applies it in order and latches the per-frame state (pressed and
// released this frame), which then holds for the whole frame. Main thread only.
class InputSystem : public EngineSystem {
public:
    InputSystem();

    static InputSystem& Get() { return Engine::Get().GetSystem<InputSystem>(); }
    // The current engine's input system, if anything created it yet.
    static InputSystem* Current();

    void Input(float unscaledDt) override;
    // Before the UI routes pointers in the same stage.
    int Order() const override { return -100; }

    // ---- injection (window driver, tests) ----
    void PushKey(Key key, bool down);
    // The whole state of pointer `id` (0 for the mouse; touches as the driver
    // numbers them): position in screen pixels from the bottom-left corner,
    // y up (flip the platform's top-down y), and whether it is down.
    void PushPointer(int id, float x, float y, bool down);
    void SetGamepadStick(Vec2 value);

    // ---- keyboard ----
    bool GetKey(Key key) const;      // held
    bool GetKeyDown(Key key) const;  // went down this frame
    bool GetKeyUp(Key key) const;    // went up this frame
    // The platform's back key (Escape; the phone's back button) went down this frame.
    bool BackPressedThisFrame() const { return GetKeyDown(Key::Escape); }

    // ---- pointers ----
    // The primary pointer is the one that went down while no other was down.
    bool PointerPressedThisFrame() const { return primaryPressed_; }
    bool PointerReleasedThisFrame() const { return primaryReleased_; }
    bool PointerHeld() const { return primary_ >= 0; }
    // Where the primary pointer is, or where a pointer last was when none is down.
    Vec2 PointerPosition() const { return pointerPosition_; }
    // This frame's pointer changes, in the order they happened.
    const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }

    // ---- controls by interned path (InputControlPath::Intern) ----
    // The control's current value: a stick's vector, a key's (1, 0) while held.
    Vec2 ControlValue(int control) const;
    bool ControlHeld(int control) const;
    bool ControlPressedThisFrame(int control) const;
    // On-screen controls write their virtual control here; it keeps the value
    // until the next write.
    void WriteVirtualControl(int control, Vec2 value);

private:
    struct ControlState {
        Vec2 device{0.0f};   // what the real device reports
        Vec2 virtual_{0.0f}; // what an on-screen control wrote
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    struct Raw {
        enum class Kind { Key, Pointer, Stick } kind;
        int code;
        Vec2 value;
        bool down;
    };
    struct PointerState {
        int id;
        Vec2 position;
        bool down;
    };

    ControlState& At(int control);
    const ControlState* Find(int control) const;
    void ApplyKey(Key key, bool down);
    void ApplyPointer(int id, Vec2 position, bool down);
    void Emit(const PointerState& p, PointerPhase phase);

    std::array<int, static_cast<size_t>(Key::Count)> keyControls_{};
    int leftStick_ = -1;
    std::vector<ControlState> controls_;
    std::vector<Raw> queue_, applying_;
    std::vector<PointerState> pointers_;
    std::vector<PointerEvent> pointerEvents_;
    int primary_ = -1;
    bool primaryPressed_ = false, primaryReleased_ = false;
    Vec2 pointerPosition_{0.0f};
};

}  // namespace orrin
