/*
 * Binds the component classes of the water stream and its fires to the names the type registry
 * knows them by. Each name is spelled like its class; for WaterThrower it is also what TypeName
 * returns.
 */
#include "Gameplay/WaterThrower/WaterTypes.h"

#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Gameplay/WaterThrower/FireLook.h"
#include "Gameplay/WaterThrower/PolygonOutline.h"
#include "Gameplay/WaterThrower/StreamLook.h"
#include "Gameplay/WaterThrower/Stroke.h"
#include "Gameplay/WaterThrower/WaterThrower.h"

void RegisterWaterTypes(orrin::TypeRegistry& registry) {
    registry.Register<kestrel::PolygonOutline>("PolygonOutline");
    registry.Register<kestrel::Stroke>("Stroke");
    registry.Register<kestrel::WaterThrower>("WaterThrower");
    registry.Register<kestrel::Fire>("Fire");
    registry.Register<kestrel::FireLook>("FireLook");
    registry.Register<kestrel::StreamLook>("StreamLook");
}
