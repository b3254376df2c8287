/*
 * Registers the on-screen control component under the name "OnScreenControl".
 */
#include "Input/InputTypes.h"

#include "Core/TypeRegistry.h"
#include "Input/OnScreenControl.h"

namespace orrin {

void RegisterInputTypes(TypeRegistry& registry) { registry.Register<OnScreenControl>("OnScreenControl"); }

}  // namespace orrin
