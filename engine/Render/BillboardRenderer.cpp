#include "Render/BillboardRenderer.h"

#include "Render/RenderSystem.h"
#include "Scene/SceneFile.h"

namespace orrin {

void BillboardRenderer::Describe(TypeBuilder<BillboardRenderer>& b) {
    b.Field("material", &BillboardRenderer::material)
        .Field("worldSpace", &BillboardRenderer::worldSpace)
        .Field("sheetColumns", &BillboardRenderer::sheetColumns)
        .Field("sheetRows", &BillboardRenderer::sheetRows);
}

void BillboardRenderer::OnEnable() {
    mesh_.MarkDynamic();
    RenderSystem::Get().Add(this);
}

void BillboardRenderer::OnDisable() {
    if (Engine* e = Engine::Current())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Remove(this);
}

void BillboardRenderer::SetParticles(const BillboardData& data) {
    positions_.assign(data.positions.begin(), data.positions.end());
    sizes_.assign(data.sizes.begin(), data.sizes.end());
    colors_.assign(data.colors.begin(), data.colors.end());
    rotations_.assign(data.rotations.begin(), data.rotations.end());
    frames_.assign(data.frames.begin(), data.frames.end());
}

void BillboardRenderer::ClearParticles() {
    positions_.clear();
    sizes_.clear();
    colors_.clear();
    rotations_.clear();
    frames_.clear();
}

}  // namespace orrin
