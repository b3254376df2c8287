#pragma once
#include <memory>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Kits/Rope.h"
#include "Render/Mesh.h"

// Draws the hose as a round tube along its rope's points, rounded between
// them (the rope is simulated coarsely; a tube along its bare points shows
// every joint as a kink). One mesh, refilled in place after the physics has
// moved the rope, so a warm frame allocates nothing. Headless the tube is
// not built every frame, only when TubeMesh() asks for it. Needs a MeshFilter and a
// MeshRenderer on its node; the tube is built in the node's space, so the
// node may sit anywhere.
class HoseRenderer : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Rope> rope;  // none: the rope on this node
    float radius = 0;              // 0: the rope's own radius
    int sides = 8;
    int subdivisions = 3;     // drawn points per simulated segment
    float textureRepeat = 2;  // texture turns per unit of length

    void OnCreate() override;
    void OnLateUpdate() override;

    // The tube along the rope as it is now, in the node's space (for tests and tools).
    const orrin::Mesh* TubeMesh() const;

    const char* TypeName() const override { return "HoseRenderer"; }
    static void Describe(orrin::TypeBuilder<HoseRenderer>& b) {
        b.Field("rope", &HoseRenderer::rope);
        b.Field("radius", &HoseRenderer::radius);
        b.Field("sides", &HoseRenderer::sides);
        b.Field("subdivisions", &HoseRenderer::subdivisions);
        b.Field("textureRepeat", &HoseRenderer::textureRepeat);
    }

private:
    void Rebuild();

    std::shared_ptr<orrin::Mesh> mesh_;
    std::vector<orrin::Vec3> local_;
    bool warned_ = false;
    bool stale_ = false;  // the rope moved since the tube was last built
};
