/*
 * Registers the meter and its charger under the names their TypeName methods return.
 */
#include "UI/Fever/FeverTypes.h"

#include "Core/TypeRegistry.h"
#include "UI/Fever/Fever.h"
#include "UI/Fever/FeverCharger.h"

void RegisterFeverTypes(orrin::TypeRegistry& registry) {
    registry.Register<Fever>("Fever");
    registry.Register<FeverCharger>("FeverCharger");
}
