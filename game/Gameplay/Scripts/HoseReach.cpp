/*
 * Fades a flat ring in around the rope's anchor as the attached end nears the rope's length, and
 * out again as it returns. Each late update measures the distance, moves the fade and, unless
 * headless, places the ring, rebuilds its mesh if the radius changed and sets the material's
 * alpha.
 */
#include "Gameplay/Scripts/HoseReach.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "Core/Application.h"
#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/Player.h"
#include "Kits/Rope.h"
#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"

using namespace orrin;

// A full hose of 10 with showFrom 0.8 counts as near its end from 8 on. The 0.01 slack absorbs
// rounding in the grown length.
bool HoseReach::NearEnd(float distance, float restLength, float fullLength, float showFrom) {
    if (restLength <= 0 || restLength < fullLength - 0.01f) return false;
    return distance >= showFrom * restLength;
}

void HoseReach::OnStart() { ShowRenderer(false); }

void HoseReach::ShowRenderer(bool on) {
    // rendererOn_ starts true, so the first hide, from OnStart, does reach the renderer.
    if (on == rendererOn_) return;
    rendererOn_ = on;
    if (auto* r = GetNode()->GetComponent<MeshRenderer>()) r->SetEnabled(on);
}

void HoseReach::BuildRing(float radius) {
    auto* filter = GetNode()->GetComponent<MeshFilter>();
    if (!filter) return;
    if (!filter->mesh) filter->mesh = std::make_shared<Mesh>("HoseReach");
    const int n = std::max(segments, 8);
    const float inner = std::max(radius - width * 0.5f, 0.0f), outer = radius + width * 0.5f;
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    indices_.clear();
    // Runs to n inclusive: the last pair repeats the first position but carries u = 1, so the
    // texture closes without running backwards.
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        const float c = std::cos(a), s = std::sin(a);
        vertices_.emplace_back(c * inner, 0, s * inner);
        vertices_.emplace_back(c * outer, 0, s * outer);
        normals_.emplace_back(0, 1, 0);
        normals_.emplace_back(0, 1, 0);
        uvs_.emplace_back(static_cast<float>(i) / static_cast<float>(n), 0);
        uvs_.emplace_back(static_cast<float>(i) / static_cast<float>(n), 1);
    }
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<uint32_t>(2 * i);
        // Wound to face up.
        for (uint32_t k : {b, b + 2, b + 1, b + 1, b + 2, b + 3}) indices_.push_back(k);
    }
    Mesh& m = *filter->mesh;
    m.SetVertices(vertices_);
    m.SetNormals(normals_);
    m.SetUVs(uvs_);
    m.SetTriangles(indices_);
    builtRadius_ = radius;
}

void HoseReach::OnLateUpdate() {
    Rope* r = rope.Get();
    Node* anchor = r ? r->anchor.Get() : nullptr;
    Node* end = r ? r->attachment.Get() : nullptr;
    if (!anchor || !end) {
        fade_ = 0;
        ShowRenderer(false);
        return;
    }
    const Vec3 a = anchor->Position(), e = end->Position();
    // Height is left out, as the ring lies flat.
    const float distance = glm::length(Vec2(e.x - a.x, e.z - a.z));
    // Without a player the current length stands for the full one, so a hose still growing passes
    // the length check.
    const float full = player ? player->pipeLength : r->RestLength();
    radius_ = r->RestLength();
    const bool near = NearEnd(distance, radius_, full, showFrom);
    const float step = fadeTime > 0 ? Time::deltaTime / fadeTime : 1.0f;
    // Moves from the current value, so turning back halfway reverses the fade without a jump. It
    // runs before the headless exit, keeping Fade() valid there.
    fade_ = Math::MoveTowards(fade_, near ? 1.0f : 0.0f, step);
    if (Application::IsHeadless()) return;
    if (fade_ <= 0) {
        ShowRenderer(false);
        return;
    }
    // Laid just above the ground so it does not flicker with it.
    GetNode()->SetPosition(Vec3(a.x, 0.04f, a.z));
    // builtRadius_ starts at -1, so the first drawn frame builds the mesh; later changes of up to
    // 0.05 reuse it.
    if (std::fabs(builtRadius_ - radius_) > 0.05f) BuildRing(radius_);
    // Its own copy of the material, taken when first drawn: the fade is this ring's.
    if (!material_)
        if (auto* mr = GetNode()->GetComponent<MeshRenderer>()) material_ = mr->InstanceMaterial();
    // Smoothstep on the linear fade: at 0.25 the factor is 0.156, which with opacity 0.5 gives an
    // alpha of 0.078.
    if (material_) material_->color.a = opacity * fade_ * fade_ * (3 - 2 * fade_);
    ShowRenderer(true);
}
