#pragma once
#include <string>

#include "Core/TypeRegistry.h"
#include "Input/OnScreenControl.h"
#include "Kits/Joystick.h"
#include "UI/EventHandlers.h"

// Writes the on-screen joystick's direction into a virtual stick, so the
// "Movement" action reads the joystick as it would a gamepad.
class JoystickControl : public orrin::OnScreenControl, public orrin::IDragHandler, public orrin::IPointerUpHandler {
public:
    std::string m_ControlPath;
    orrin::Ref<orrin::Joystick> joystick;

    const std::string& ControlPath() const override { return m_ControlPath; }
    void SetControlPath(const std::string& path) override { m_ControlPath = path; }

    void OnCreate() override;
    void OnDrag(orrin::PointerEventData& e) override;
    void OnPointerUp(orrin::PointerEventData& e) override;

    const char* TypeName() const override { return "JoystickControl"; }
    static void Describe(orrin::TypeBuilder<JoystickControl>& b) { b.Field("m_ControlPath", &JoystickControl::m_ControlPath); }
};
