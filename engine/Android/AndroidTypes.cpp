/*
 * Gives module registration an empty function to call; the registry stays untouched.
 */
#include "Android/AndroidTypes.h"

#include "Core/TypeRegistry.h"

namespace orrin {

void RegisterAndroidTypes(TypeRegistry&) {}

}  // namespace orrin
