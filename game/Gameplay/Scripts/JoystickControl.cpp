/*
 * Sends the joystick's direction to the virtual stick on each drag, and zero on release to centre
 * it.
 */
#include "Gameplay/Scripts/JoystickControl.h"

#include "Core/Node.h"

using namespace orrin;

void JoystickControl::OnCreate() { joystick = GetNode()->GetComponent<Joystick>(); }

void JoystickControl::OnDrag(PointerEventData&) {
    if (joystick) SendValueToControl(joystick->Direction());
}

void JoystickControl::OnPointerUp(PointerEventData&) { SendValueToControl(Vec2(0, 0)); }
