#pragma once
#include "Core/Object.h"
#include "Particles/ParticleSystem.h"

namespace kestrel {

// A fire's particle system with the emission rate and emitter radius it had
// when the fire was set up: the fire scales both down from there as it dies.
// `emission` and `shape` point into `particle`; use them only while
// `particle` is alive.
class ParticleControl {
public:
    orrin::Ref<orrin::ParticleSystem> particle;
    orrin::ParticleSystem::EmissionModule* emission = nullptr;
    float startRate = 0;
    orrin::ParticleSystem::ShapeModule* shape = nullptr;
    float startRadius = 1;

    ParticleControl(orrin::Ref<orrin::ParticleSystem> particle, orrin::ParticleSystem::EmissionModule* emission,
                    float startRate, orrin::ParticleSystem::ShapeModule* shape, float startRadius);
};

}  // namespace kestrel
