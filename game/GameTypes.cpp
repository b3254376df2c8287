#include "GameTypes.h"

#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/WaterTypes.h"
#include "Manager/ManagerTypes.h"

void RegisterAllTypes(orrin::TypeRegistry& registry) {
    // Registering twice (several engines in one test program) is harmless
    // but pointless.
    static bool done = false;
    if (done) return;
    done = true;
    (void)registry;
    RegisterWaterTypes(registry);
    RegisterManagerTypes(registry);
}
