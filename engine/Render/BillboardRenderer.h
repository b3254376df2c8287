#pragma once
#include <memory>
#include <vector>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Render/Billboards.h"
#include "Render/Material.h"
#include "Render/Mesh.h"

namespace orrin {

// Draws particles as camera-facing quads with `material` (its blend says
// additive or alpha; without a texture a soft round spot). Whatever simulates
// the particles hands them over each frame with SetParticles; the renderer
// keeps the last set. Alpha-blended particles are drawn back to front.
class BillboardRenderer : public Behaviour {
public:
    std::shared_ptr<Material> material;
    bool worldSpace = true;  // positions in world space; off: in the node's space
    int sheetColumns = 1;    // the material's texture as a flip-book (see BillboardData)
    int sheetRows = 1;

    static void Describe(TypeBuilder<BillboardRenderer>& b);
    const char* TypeName() const override { return "BillboardRenderer"; }
    void OnEnable() override;
    void OnDisable() override;

    // Copies the particles, keeping capacity; see BillboardData for the arrays' rules.
    void SetParticles(const BillboardData& data);
    void ClearParticles();
    // Makes room for `particles` at once (the copies, the quads and the draw
    // order), so a renderer that first draws later, or more, allocates nothing then.
    void Reserve(int particles);
    int ParticleCount() const { return static_cast<int>(positions_.size()); }
    BillboardData Data() const {
        return {positions_, sizes_, colors_, rotations_, frames_, sheetColumns, sheetRows};
    }

private:
    friend class RenderSystem;
    int renderSlot_ = -1;
    uint64_t renderSerial_ = 0;
    std::vector<Vec3> positions_;
    std::vector<float> sizes_;
    std::vector<Color> colors_;
    std::vector<float> rotations_;
    std::vector<float> frames_;
    // Per view: the camera-facing quads, the draw order and world positions.
    Mesh mesh_{"Billboards"};
    std::vector<uint32_t> order_;
    std::vector<float> depths_;
    std::vector<Vec3> world_;
};

}  // namespace orrin
