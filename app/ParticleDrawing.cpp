/*
 * On each Render, passes the particle systems' arrays to the billboard renderers on their nodes
 * and empties the renderers that dropped out. fed_ lists the renderers reached in this pass and
 * previous_ those of the pass before; what is in the second but not the first gets cleared.
 */
#include "ParticleDrawing.h"

#include <algorithm>
#include <span>

#include "Core/Node.h"
#include "Particles/ParticleServer.h"
#include "Particles/ParticleSystem.h"
#include "Render/BillboardRenderer.h"

using namespace orrin;

ParticleDrawing::ParticleDrawing() {
    fed_.reserve(128);
    previous_.reserve(128);
}

void ParticleDrawing::Render() {
    // Swapping keeps both vectors' storage, so nothing is allocated while the lists fit.
    std::swap(fed_, previous_);
    fed_.clear();
    ParticleServer* server = Engine::Get().FindSystem<ParticleServer>();
    if (server) {
        for (ParticleSystem* system : server->Systems()) {
            BillboardRenderer* renderer = system->GetNode()->GetComponent<BillboardRenderer>();
            if (!renderer) continue;
            const ParticleSystem::RenderData d = system->GetRenderData();
            // A negative count would become a huge size_t, so it is raised to 0 first.
            const size_t n = static_cast<size_t>(std::max(0, d.count));
            BillboardData data;
            data.positions = std::span<const Vec3>(d.positions, d.positions ? n : 0);
            data.sizes = std::span<const float>(d.sizes, d.sizes ? n : 0);
            data.colors = std::span<const Color>(d.colors, d.colors ? n : 0);
            // World positions: the renderer must not move them with its node.
            renderer->worldSpace = true;
            if (n == 0)
                renderer->ClearParticles();
            else
                renderer->SetParticles(data);
            // A renderer just cleared for having no particles still counts as fed.
            fed_.emplace_back(renderer);
        }
    }
    for (const Ref<BillboardRenderer>& r : previous_) {
        if (!r) continue;
        const bool stillFed = std::any_of(
            fed_.begin(), fed_.end(), [&](const Ref<BillboardRenderer>& f) { return f.Get() == r.Get(); });
        if (!stillFed) r->ClearParticles();
    }
}
