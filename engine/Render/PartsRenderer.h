#pragma once
#include <cstdint>
#include <span>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Render/Material.h"
#include "Render/Mesh.h"

namespace orrin {

class RenderSystem;

// One mesh a parts renderer draws this frame.
struct RenderPart {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};  // mesh to world
    // Skinned meshes: joint matrices as three rows each (see DrawItem).
    const Vec4* jointRows = nullptr;
    int jointCount = 0;
    // World bounding sphere, for culling.
    Vec3 centre{0.0f};
    float radius = 0;
};

// A renderer that draws several meshes, each with a transform of its own
// (the parts of a model), registered with the render system while enabled.
class PartsRenderer : public Behaviour {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    static void Describe(TypeBuilder<PartsRenderer>& b);
    void OnEnable() override;
    void OnDisable() override;

    // The parts to draw, in world space; asked once per camera a frame.
    virtual std::span<const RenderPart> Parts() = 0;
    // What casts the shadow in their place, asked right after Parts() with
    // what it gave; by default the parts themselves.
    virtual std::span<const RenderPart> ShadowParts(std::span<const RenderPart> parts) { return parts; }

private:
    friend class RenderSystem;
    int renderSlot_ = -1;
    uint64_t renderSerial_ = 0;
};

}  // namespace orrin
