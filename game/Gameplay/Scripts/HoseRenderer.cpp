#include "Gameplay/Scripts/HoseRenderer.h"

#include <algorithm>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/MeshFilter.h"
#include "Render/TubeBuilder.h"

using namespace orrin;

void HoseRenderer::OnCreate() {
    if (!rope) rope = GetNode()->GetComponent<Rope>();
    mesh_ = std::make_shared<Mesh>("Hose");
    mesh_->MarkDynamic();
    if (MeshFilter* filter = GetNode()->GetComponent<MeshFilter>())
        filter->mesh = mesh_;
    else
        Log::Warning("HoseRenderer: no MeshFilter on the hose; the hose is not drawn", this);
}

void HoseRenderer::OnLateUpdate() {
    if (!rope) {
        if (!warned_) Log::Warning("HoseRenderer: no rope to draw", this);
        warned_ = true;
        mesh_->Clear();
        return;
    }
    const std::vector<Vec3>& points = rope->Points();
    const Node* node = GetNode();
    local_.resize(points.size());
    std::transform(points.begin(), points.end(), local_.begin(),
                   [node](const Vec3& p) { return node->InverseTransformPoint(p); });
    const float r = radius > 0 ? radius : rope->radius;
    BuildTube(local_, r, std::max(3, sides), *mesh_, textureRepeat);
}
