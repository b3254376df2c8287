#pragma once
#include <vector>

#include "Runtime/Engine.h"

namespace orrin {

class ParticleSystem;

// Steps every enabled particle system once a frame, after OnLateUpdate, on
// game time. Renderers walk Systems() for the render data.
class ParticleServer : public EngineSystem {
public:
    ParticleServer() { systems_.reserve(64); }
    void LateUpdate(float dt) override;

    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    const std::vector<ParticleSystem*>& Systems() const { return systems_; }

private:
    std::vector<ParticleSystem*> systems_;
};

}  // namespace orrin
