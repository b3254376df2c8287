/*
 * Collects raw device events in a queue and turns them into per-control state once a frame. The
 * Push functions and SetGamepadStick only queue; Input then applies the events in order, and the
 * getters read the result. On-screen controls bypass the queue and write their value directly.
 * State is indexed by the ids of InputControlPath, and controls_ grows when a newer id is written.
 */
#include "Input/InputSystem.h"

#include <string>

#include "Input/InputControlPath.h"

namespace orrin {

InputSystem::InputSystem() {
    for (size_t i = 1; i < keyControls_.size(); ++i)
        keyControls_[i] = InputControlPath::Intern("<Keyboard>/" + std::string(KeyName(static_cast<Key>(i))));
    keyControls_[0] = -1;
    leftStick_ = InputControlPath::Intern("<Gamepad>/leftStick");
    // Sized after the interning above, so every key and the stick already have a slot.
    controls_.resize(InputControlPath::ControlCount());
    queue_.reserve(64);
    applying_.reserve(64);
    pointers_.reserve(4);
    pointerEvents_.reserve(32);
}

InputSystem* InputSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<InputSystem>() : nullptr;
}

// Press and release flags and pointer events last from one call to the next, while held and the
// values persist. A key pushed down and up within one batch ends with pressed and released both
// true and held false.
void InputSystem::Input(float) {
    for (ControlState& c : controls_) c.pressed = c.released = false;
    pointerEvents_.clear();
    primaryPressed_ = primaryReleased_ = false;
    // Events pushed while applying (none today) wait for the next frame.
    applying_.swap(queue_);
    for (const Raw& r : applying_) {
        switch (r.kind) {
            case Raw::Kind::Key: ApplyKey(static_cast<Key>(r.code), r.down); break;
            case Raw::Kind::Pointer: ApplyPointer(r.code, r.value, r.down); break;
            case Raw::Kind::Stick: At(leftStick_).device = r.value; break;
        }
    }
    // Leaves an empty buffer, with its capacity, for the next swap to hand to queue_.
    applying_.clear();
}

void InputSystem::PushKey(Key key, bool down) {
    if (key == Key::None || key >= Key::Count) return;
    queue_.push_back(Raw{Raw::Kind::Key, static_cast<int>(key), Vec2(0.0f), down});
}

void InputSystem::PushPointer(int id, float x, float y, bool down) {
    queue_.push_back(Raw{Raw::Kind::Pointer, id, Vec2(x, y), down});
}

void InputSystem::SetGamepadStick(Vec2 value) { queue_.push_back(Raw{Raw::Kind::Stick, 0, value, false}); }

void InputSystem::ApplyKey(Key key, bool down) {
    ControlState& s = At(keyControls_[static_cast<size_t>(key)]);
    if (down == s.held) return;  // key repeat
    s.held = down;
    // A held key has the value (1, 0), so a key bound on its own reads as length 1.
    s.device = down ? Vec2(1, 0) : Vec2(0.0f);
    if (down)
        s.pressed = true;
    else
        s.released = true;
}

// Tracks each pointer by id and makes the first one down the primary until it lifts. A second
// finger already down is not promoted then; the next pointer to go down is. Ids must not be
// negative, since a negative primary_ means none.
void InputSystem::ApplyPointer(int id, Vec2 position, bool down) {
    PointerState* p = nullptr;
    for (PointerState& s : pointers_)
        if (s.id == id) p = &s;
    if (!p) {
        pointers_.push_back(PointerState{id, position, false});
        // Taken after push_back, which may move the elements.
        p = &pointers_.back();
    }
    if (down && !p->down) {
        p->position = position;
        p->down = true;
        if (primary_ < 0) {
            primary_ = id;
            primaryPressed_ = true;
        }
        Emit(*p, PointerPhase::Down);
    } else if (p->down) {
        // A release at a new position emits Move and then Up, so no movement is lost.
        if (position != p->position) {
            p->position = position;
            Emit(*p, PointerPhase::Move);
        }
        if (!down) {
            // Must come before primary_ is reset, because Emit compares against it to mark the
            // event as primary.
            Emit(*p, PointerPhase::Up);
            p->down = false;
            if (primary_ == id) {
                primary_ = -1;
                primaryReleased_ = true;
            }
        }
    } else {
        p->position = position;  // hovering
    }
    // Follows the primary pointer while there is one, otherwise whichever pointer reported last.
    if (primary_ < 0 || primary_ == id) pointerPosition_ = position;
}

void InputSystem::Emit(const PointerState& p, PointerPhase phase) {
    pointerEvents_.push_back(PointerEvent{p.id, phase, p.position, p.id == primary_});
}

// For writing: grows the array to fit the id, which must not be negative. Growth can move the
// elements, so don't keep the reference across another call.
InputSystem::ControlState& InputSystem::At(int control) {
    if (control >= static_cast<int>(controls_.size())) controls_.resize(control + 1);
    return controls_[control];
}

// For reading: an id that was never written may lie past the end and gives null, which the getters
// treat as zero or not held.
const InputSystem::ControlState* InputSystem::Find(int control) const {
    return control >= 0 && control < static_cast<int>(controls_.size()) ? &controls_[control] : nullptr;
}

bool InputSystem::GetKey(Key key) const {
    // The range check has to precede the index into keyControls_.
    if (key == Key::None || key >= Key::Count) return false;
    const ControlState* s = Find(keyControls_[static_cast<size_t>(key)]);
    return s && s->held;
}

bool InputSystem::GetKeyDown(Key key) const {
    if (key == Key::None || key >= Key::Count) return false;
    const ControlState* s = Find(keyControls_[static_cast<size_t>(key)]);
    return s && s->pressed;
}

bool InputSystem::GetKeyUp(Key key) const {
    if (key == Key::None || key >= Key::Count) return false;
    const ControlState* s = Find(keyControls_[static_cast<size_t>(key)]);
    return s && s->released;
}

Vec2 InputSystem::ControlValue(int control) const {
    const ControlState* s = Find(control);
    if (!s) return Vec2(0.0f);
    // A real device and an on-screen control on the same path: the one pushed further wins.
    return glm::dot(s->virtual_, s->virtual_) > glm::dot(s->device, s->device) ? s->virtual_ : s->device;
}

// Only keys set held, so a gamepad stick does not count here however far it is pushed. A virtual
// control counts from x = 0.5.
bool InputSystem::ControlHeld(int control) const {
    const ControlState* s = Find(control);
    return s && (s->held || s->virtual_.x >= 0.5f);
}

bool InputSystem::ControlPressedThisFrame(int control) const {
    const ControlState* s = Find(control);
    return s && s->pressed;
}

// Takes effect at once and stays until overwritten, as Input does not clear it. The -1 of a
// malformed path is ignored.
void InputSystem::WriteVirtualControl(int control, Vec2 value) {
    if (control < 0) return;
    At(control).virtual_ = value;
}

}  // namespace orrin
