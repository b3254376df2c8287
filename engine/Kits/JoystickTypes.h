#pragma once

namespace orrin {

class TypeRegistry;

// The joystick widget's scene type.
void RegisterJoystickTypes(TypeRegistry& registry);

}  // namespace orrin
