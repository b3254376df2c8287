#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/Math.h"

namespace orrin {

template <class T>
class TypeBuilder;

// A widget that drives a virtual device control ("<VirtualJoystick>/stick"),
// so that actions bound to that path read the widget as they would read a
// real stick. Subclasses may keep the path themselves by overriding the
// control path getter and setter.
class OnScreenControl : public Behaviour {
public:
    std::string controlPath;

    virtual const std::string& ControlPath() const { return controlPath; }
    virtual void SetControlPath(const std::string& path) { controlPath = path; }

    // The control keeps the value until the next send.
    void SendValueToControl(Vec2 value);
    void SendValueToControl(float value) { SendValueToControl(Vec2(value, 0)); }

    // A hidden or disabled widget lets go of its control. Subclasses that
    // override OnDisable call this one.
    void OnDisable() override;

    const char* TypeName() const override { return "OnScreenControl"; }
    static void Describe(TypeBuilder<OnScreenControl>& b);

private:
    int Resolve();
    std::string resolvedPath_;
    int control_ = -1;
    bool sent_ = false;
};

}  // namespace orrin
