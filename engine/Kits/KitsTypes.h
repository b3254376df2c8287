#pragma once

namespace orrin {

class TypeRegistry;

// The rope, its cursor, the characters and the root-motion component, with
// their enumerations. (The joystick widget registers itself separately.)
void RegisterKitsTypes(TypeRegistry& registry);

}  // namespace orrin
