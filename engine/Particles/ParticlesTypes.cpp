/*
 * Makes the particle system and the two enums its settings use known to the registry by name.
 */
#include "Particles/ParticlesTypes.h"

#include "Core/TypeRegistry.h"
#include "Particles/ParticleSystem.h"

namespace orrin {

void RegisterParticlesTypes(TypeRegistry& registry) {
    // Each enumerator is listed by hand, so one added to the enum needs an entry here to have a
    // registered name.
    registry.RegisterEnum<ParticleShape>("ParticleShape", {{"Sphere", int(ParticleShape::Sphere)},
                                                           {"Hemisphere", int(ParticleShape::Hemisphere)},
                                                           {"Cone", int(ParticleShape::Cone)},
                                                           {"Circle", int(ParticleShape::Circle)}});
    registry.RegisterEnum<ParticleSpace>("ParticleSpace",
                                         {{"Local", int(ParticleSpace::Local)}, {"World", int(ParticleSpace::World)}});
    registry.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace orrin
