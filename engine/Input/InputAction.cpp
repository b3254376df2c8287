/*
 * Reduces all the bindings of an action to one value. Paths become control ids when a binding is
 * added, and each read goes through Strongest, which asks the current InputSystem about every
 * binding and keeps the longest vector. Nothing is cached, so a read shows the input system's
 * state at that moment.
 */
#include "Input/InputAction.h"

#include "Input/InputControlPath.h"
#include "Input/InputSystem.h"

namespace orrin {

bool InputAction::AddBinding(std::string_view path) {
    const int id = InputControlPath::Intern(path);
    if (id < 0) return false;
    bindings_.push_back(Binding{id});
    return true;
}

bool InputAction::AddCompositeBinding(std::string_view up, std::string_view down, std::string_view left,
                                      std::string_view right) {
    Binding b;
    b.up = InputControlPath::Intern(up);
    b.down = InputControlPath::Intern(down);
    b.left = InputControlPath::Intern(left);
    b.right = InputControlPath::Intern(right);
    // One bad path refuses the whole composite, so none is stored with a direction lacking.
    if (b.up < 0 || b.down < 0 || b.left < 0 || b.right < 0) return false;
    bindings_.push_back(b);
    return true;
}

Vec2 InputAction::Strongest() const {
    const InputSystem* input = enabled_ ? InputSystem::Current() : nullptr;
    if (!input) return Vec2(0.0f);
    Vec2 best(0.0f);
    for (const Binding& b : bindings_) {
        Vec2 v;
        if (b.control >= 0) {
            v = input->ControlValue(b.control);
        } else {
            auto held = [&](int c) { return input->ControlHeld(c) ? 1.0f : 0.0f; };
            v = Vec2(held(b.right) - held(b.left), held(b.up) - held(b.down));
            // Up and right held give (1, 1), scaled to about (0.71, 0.71); opposite keys cancel to
            // 0.
            if (v.x != 0 && v.y != 0) v = glm::normalize(v);
        }
        // Strictly greater, so the earlier binding wins a tie.
        if (glm::dot(v, v) > glm::dot(best, best)) best = v;
    }
    return best;
}

template <>
Vec2 InputAction::ReadValue<Vec2>() const {
    return Strongest();
}

template <>
float InputAction::ReadValue<float>() const {
    return glm::length(Strongest());
}

bool InputAction::IsPressed() const {
    const Vec2 v = Strongest();
    // Compares squares to avoid a root: (0.5, 0) gives 0.25 and counts as pressed.
    return glm::dot(v, v) >= 0.25f;
}

}  // namespace orrin
