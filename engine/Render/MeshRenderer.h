#pragma once
#include <memory>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Render/Material.h"
#include "Render/MeshFilter.h"

namespace orrin {

// Draws the mesh of the MeshFilter on its node with `material` (magenta when
// there is none), at the node's world transform.
class MeshRenderer : public Behaviour {
public:
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    static void Describe(TypeBuilder<MeshRenderer>& b);
    const char* TypeName() const override { return "MeshRenderer"; }
    void OnEnable() override;
    void OnDisable() override;

    // This renderer's own copy of its material, made on first call, so changes
    // (a scrolling offset, a colour) do not reach other renderers.
    Material* InstanceMaterial();
    MeshFilter* Filter();

private:
    friend class RenderSystem;
    int renderSlot_ = -1;
    uint64_t renderSerial_ = 0;
    Ref<MeshFilter> filter_;
    bool ownsMaterial_ = false;
};

}  // namespace orrin
