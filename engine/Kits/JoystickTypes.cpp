/*
 * Registers the joystick component with the type registry as "Joystick".
 */
#include "Kits/JoystickTypes.h"

#include "Core/TypeRegistry.h"
#include "Kits/Joystick.h"

namespace orrin {

void RegisterJoystickTypes(TypeRegistry& registry) { registry.Register<Joystick>("Joystick"); }

}  // namespace orrin
