#pragma once
#include <string>
#include <vector>

#include "Core/Math.h"

namespace orrin {

enum class InputActionType { Vector2, Button };

// One action of an input-actions asset ("Movement"): a value read from every
// control bound to it. While disabled it reads as zero.
class InputAction {
public:
    InputAction(std::string name, InputActionType type) : name_(std::move(name)), type_(type) {}

    const std::string& Name() const { return name_; }
    InputActionType Type() const { return type_; }

    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }
    bool Enabled() const { return enabled_; }

    // The value of the binding pushed furthest: a stick, a virtual control,
    // or four keys read as a direction of length 1 (diagonals included).
    // As a float: how far it is pushed (a held button reads 1).
    template <class T>
    T ReadValue() const;
    // Pushed at least half way (a held key, a stick past 0.5).
    bool IsPressed() const;

    // Binds a control path ("<Gamepad>/leftStick"); false when it is malformed.
    bool AddBinding(std::string_view path);
    // Binds four button paths read as a two-dimensional direction.
    bool AddCompositeBinding(std::string_view up, std::string_view down, std::string_view left,
                             std::string_view right);
    int BindingCount() const { return static_cast<int>(bindings_.size()); }

private:
    struct Binding {
        int control = -1;  // a single control, or -1 for a composite
        int up = -1, down = -1, left = -1, right = -1;
    };
    Vec2 Strongest() const;

    std::string name_;
    InputActionType type_;
    bool enabled_ = false;
    std::vector<Binding> bindings_;
};

template <>
Vec2 InputAction::ReadValue<Vec2>() const;
template <>
float InputAction::ReadValue<float>() const;

}  // namespace orrin
