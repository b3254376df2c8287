#include "Particles/ParticleServer.h"

#include <algorithm>

#include "Core/Application.h"
#include "Particles/ParticleSystem.h"

namespace orrin {

void ParticleServer::LateUpdate(float dt) {
    if (!Application::LooksStepped()) return;  // nobody sees them
    // Simulation runs no game code, so the list cannot change under the loop.
    for (ParticleSystem* s : systems_) s->Simulate(dt);
}

void ParticleServer::Add(ParticleSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void ParticleServer::Remove(ParticleSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

}  // namespace orrin
