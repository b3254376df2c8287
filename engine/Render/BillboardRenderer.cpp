/*
 * Keeps private copies of the particle arrays and joins or leaves the render system as the
 * component goes on and off. SetParticles replaces the whole set, while Reserve sizes those
 * copies, the sort buffers and the mesh in advance. No quads are built here.
 */
#include "Render/BillboardRenderer.h"

#include <algorithm>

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

// Looks the system up instead of calling Get(), so the step is skipped when the engine or its
// render system is already gone.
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

void BillboardRenderer::Reserve(int particles) {
    const size_t n = static_cast<size_t>(std::max(particles, 0));
    positions_.reserve(n);
    sizes_.reserve(n);
    colors_.reserve(n);
    rotations_.reserve(n);
    frames_.reserve(n);
    order_.reserve(n);
    depths_.reserve(n);
    world_.reserve(n);
    // Four corners and six indices per particle: 100 particles take 400 vertices and 600 indices.
    mesh_.EditVertices().reserve(4 * n);
    mesh_.EditNormals().reserve(4 * n);
    mesh_.EditUVs().reserve(4 * n);
    mesh_.EditColors().reserve(4 * n);
    mesh_.EditIndices().reserve(6 * n);
}

void BillboardRenderer::ClearParticles() {
    positions_.clear();
    sizes_.clear();
    colors_.clear();
    rotations_.clear();
    frames_.clear();
}

}  // namespace orrin
