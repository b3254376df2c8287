/*
 * Sends a widget's value to the virtual control named by its path. The path is interned only when
 * it changes, and disabling the component zeroes the control it has written to.
 */
#include "Input/OnScreenControl.h"

#include <fmt/format.h>

#include "Core/Log.h"
#include "Core/TypeRegistry.h"
#include "Input/InputControlPath.h"
#include "Input/InputSystem.h"

namespace orrin {

void OnScreenControl::Describe(TypeBuilder<OnScreenControl>& b) { b.Field("controlPath", &OnScreenControl::controlPath); }

int OnScreenControl::Resolve() {
    const std::string& path = ControlPath();
    if (path != resolvedPath_ || (control_ < 0 && resolvedPath_.empty() && !path.empty())) {
        // The path is stored even when it can't be interned, so a bad one warns once, not on each
        // send.
        resolvedPath_ = path;
        control_ = InputControlPath::Intern(path);
        if (control_ < 0)
            Log::Warning(fmt::format("'{}' is not a control path of the form <Device>/control", path), this);
    }
    return control_;
}

void OnScreenControl::SendValueToControl(Vec2 value) {
    const int control = Resolve();
    if (control < 0) return;
    InputSystem::Get().WriteVirtualControl(control, value);
    sent_ = true;
}

void OnScreenControl::OnDisable() {
    if (!sent_ || control_ < 0) return;
    // Current() may be null, so disabling does not depend on an input system existing.
    if (InputSystem* input = InputSystem::Current()) input->WriteVirtualControl(control_, Vec2(0.0f));
    sent_ = false;
}

}  // namespace orrin
