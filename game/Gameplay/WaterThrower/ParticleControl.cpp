/*
 * Stores a particle system together with the values passed in. Nothing is read from the system
 * itself, so the caller must supply modules and starting values belonging to it.
 */
#include "Gameplay/WaterThrower/ParticleControl.h"

#include <utility>

namespace kestrel {

ParticleControl::ParticleControl(orrin::Ref<orrin::ParticleSystem> particle_,
                                 orrin::ParticleSystem::EmissionModule* emission_, float startRate_,
                                 orrin::ParticleSystem::ShapeModule* shape_, float startRadius_)
    : particle(std::move(particle_)),
      emission(emission_),
      startRate(startRate_),
      shape(shape_),
      startRadius(startRadius_) {}

}  // namespace kestrel
