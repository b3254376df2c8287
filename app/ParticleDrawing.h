#pragma once
#include <vector>

#include "Core/Object.h"
#include "Runtime/Engine.h"

namespace orrin {
class BillboardRenderer;
}

// Hands every playing particle system's particles to the billboard renderer
// on its node, just before the cameras draw. Only a window run makes it: a
// headless run never asks for the render data, so it pays for the motion alone.
// A renderer whose system stopped or went away is emptied, so no particles
// linger frozen in the air.
class ParticleDrawing final : public orrin::EngineSystem {
public:
    ParticleDrawing();
    void Render() override;
    // Before the render system (order 0) draws the cameras.
    int Order() const override { return -10; }

    int FedLastFrame() const { return static_cast<int>(fed_.size()); }

private:
    std::vector<orrin::Ref<orrin::BillboardRenderer>> fed_, previous_;
};
