/*
 * Adds the renderer to the render system while it is enabled and looks up the material and mesh
 * filter it uses.
 */
#include "Render/MeshRenderer.h"

#include "Core/Node.h"
#include "Render/RenderSystem.h"
#include "Scene/SceneFile.h"

namespace orrin {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
    b.Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnEnable() { RenderSystem::Get().Add(this); }

void MeshRenderer::OnDisable() {
    // Unlike OnEnable, this accepts that the engine or the render system may be absent, and then
    // does nothing.
    if (Engine* e = Engine::Current())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Remove(this);
}

Material* MeshRenderer::InstanceMaterial() {
    if (!ownsMaterial_) {
        // Without a material the copy starts from a default one, so the first call still returns
        // an object.
        auto copy = std::make_shared<Material>(material ? *material : Material());
        copy->name += " (Instance)";
        material = std::move(copy);
        ownsMaterial_ = true;
    }
    return material.get();
}

MeshFilter* MeshRenderer::Filter() {
    // Looked up again only while the reference is empty.
    if (!filter_) filter_ = GetNode()->GetComponent<MeshFilter>();
    return filter_.Get();
}

}  // namespace orrin
