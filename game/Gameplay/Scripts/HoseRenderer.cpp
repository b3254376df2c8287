/*
 * Turns the rope's simulated points into a tube mesh. Each late update smooths the points with a
 * spline, converts them to the node's space and refills the one shared mesh; headless, the update
 * only marks the tube stale and TubeMesh() rebuilds it on request.
 */
#include "Gameplay/Scripts/HoseRenderer.h"

#include <algorithm>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/MeshFilter.h"
#include "Render/TubeBuilder.h"

using namespace orrin;

namespace {

// Uniform Catmull-Rom between b and c, with a and d as the neighbours.
Vec3 CatmullRom(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    // Passes through its middle points: t = 0 gives b and t = 1 gives c.
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * b) + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                   (3.0f * b - a - 3.0f * c + d) * t3);
}

}  // namespace

void HoseRenderer::OnCreate() {
    if (!rope) rope = GetNode()->GetComponent<Rope>();
    mesh_ = std::make_shared<Mesh>("Hose");
    mesh_->MarkDynamic();
    // Room for the largest subdivision, 8 per segment, plus the closing point; raise it together
    // with the clamp in Rebuild.
    local_.reserve(8 * Rope::kMaxSegments + 1);
    if (MeshFilter* filter = GetNode()->GetComponent<MeshFilter>())
        filter->mesh = mesh_;
    else
        Log::Warning("HoseRenderer: no MeshFilter on the hose; the hose is not drawn", this);
}

void HoseRenderer::OnLateUpdate() {
    // Headless nobody draws the tube: it is built when asked for instead.
    if (Application::IsHeadless() && rope) {
        stale_ = true;
        return;
    }
    Rebuild();
}

const Mesh* HoseRenderer::TubeMesh() const {
    // The rebuild is put off until this const getter is called, hence the cast.
    if (stale_) const_cast<HoseRenderer*>(this)->Rebuild();
    return mesh_.get();
}

void HoseRenderer::Rebuild() {
    stale_ = false;
    if (!rope) {
        if (!warned_) Log::Warning("HoseRenderer: no rope to draw", this);
        warned_ = true;
        // Emptied so that no old tube stays on screen once the rope is gone.
        mesh_->Clear();
        return;
    }
    const std::vector<Vec3>& points = rope->Points();
    const float r = radius > 0 ? radius : rope->radius;
    const int k = std::clamp(subdivisions, 1, 8);
    const size_t n = points.size();
    local_.clear();
    if (k == 1 || n < 3) {
        local_.insert(local_.end(), points.begin(), points.end());
    } else {
        // The curve must not dip into the ground between points lying on it.
        const float floor = rope->groundHeight + r;
        // Each segment adds its start and k - 1 points between; the last rope point is added after
        // the loop. Ten points with k = 3 give 9 * 3 + 1 = 28. The end segments repeat their outer
        // point as the missing neighbour.
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vec3& a = points[i == 0 ? 0 : i - 1];
            const Vec3& b = points[i];
            const Vec3& c = points[i + 1];
            const Vec3& d = points[std::min(i + 2, n - 1)];
            // Where an end already lies below the floor, the lower end is the limit, so the curve
            // still meets the rope's points.
            const float low = std::min(floor, std::min(b.y, c.y));
            for (int j = 0; j < k; ++j) {
                Vec3 p = CatmullRom(a, b, c, d, static_cast<float>(j) / static_cast<float>(k));
                p.y = std::max(p.y, low);
                local_.push_back(p);
            }
        }
        local_.push_back(points.back());
    }
    const Node* node = GetNode();
    for (Vec3& p : local_) p = node->InverseTransformPoint(p);
    BuildTube(local_, r, std::max(3, sides), *mesh_, textureRepeat);
}
