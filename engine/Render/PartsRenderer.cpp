/*
 * Registers the renderer with the render system on enable and removes it on disable, provided the
 * engine and that system can still be found.
 */
#include "Render/PartsRenderer.h"

#include "Render/RenderSystem.h"

namespace orrin {

void PartsRenderer::Describe(TypeBuilder<PartsRenderer>& b) {
    b.Field("castShadows", &PartsRenderer::castShadows)
        .Field("receiveShadows", &PartsRenderer::receiveShadows);
}

void PartsRenderer::OnEnable() {
    RenderSystem::Get().Add(this);
}

void PartsRenderer::OnDisable() {
    if (Engine* e = Engine::Current())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Remove(this);
}

}  // namespace orrin
