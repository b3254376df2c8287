#include "Gameplay/WaterThrower/StreamLook.h"

#include <algorithm>
#include <cmath>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

namespace kestrel {
namespace {

// A patch sits this far above the ground, clear of it in the depth buffer.
constexpr float kPatchLift = 0.04f;
// Patches are unit quads turned to lie flat: a scale of 2 r gives a radius of r.
constexpr float kQuadDiameter = 2.0f;

// Repeatable per-droplet scatter, -1..1.
float Hash(int k, int salt) {
    uint32_t h = static_cast<uint32_t>(k) * 2654435761u ^ static_cast<uint32_t>(salt) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

}  // namespace

bool StreamLook::FindLanding(std::span<const Vec3> points, float groundY, float reach, Vec3& out) {
    if (points.size() < 2) return false;
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        const Vec3& a = points[j];
        const Vec3& b = points[j + 1];
        if (a.y > groundY && b.y <= groundY) {
            const float s = (a.y - groundY) / (a.y - b.y);
            out = a + (b - a) * s;
            out.y = groundY;
            return true;
        }
    }
    // No crossing: it ends above the ground (on a fire, a roof) or started
    // below it; either way it lands under its end unless that is high up.
    const Vec3& end = points.back();
    if (end.y - groundY > reach) return false;
    out = Vec3(end.x, groundY, end.z);
    return true;
}

void StreamLook::OnStart() {
    if (!thrower) {
        Log::Warning("StreamLook: no water thrower; the stream keeps its plain tube", this);
        return;
    }
    draws_ = !Application::IsHeadless();
    if (!draws_) return;
    if (tube) foam_ = tube->InstanceMaterial();
    if (droplets) droplets->Reserve(kMaxDroplets);
    if (puddlePrefab) {
        for (int i = 0; i < Puddles::kSlots; ++i) {
            Node* n = Instantiate(*puddlePrefab, GetNode());
            if (!n) break;
            patchNodes_[i] = n;
            // Shown and hidden by its renderer alone: waking a node costs more.
            if (auto* r = n->GetComponentInChildren<MeshRenderer>(true)) {
                patchRenderers_[i] = r;
                patchMaterials_[i] = r->InstanceMaterial();
                patchColor_ = patchMaterials_[i]->color;
                r->SetEnabled(false);
            }
        }
    }
}

void StreamLook::OnLateUpdate() {
    if (!thrower) return;
    const float dt = Time::deltaTime;
    const std::span<const Vec3> points(thrower->points);
    const bool streaming = thrower->distance > 1 && points.size() >= 2;
    landed_ = false;
    if (streaming) {
        const Node* owner = thrower->GetNode()->GetParent();
        const float groundY = owner ? owner->Position().y : 0.0f;
        landed_ = FindLanding(points, groundY, landingHeight, landing_);
        if (landed_) puddles.Feed(landing_, dt);
        // The splash shows where the water meets the ground, not down in it
        // where a sagging stream's end may be.
        if (landed_ && thrower->hitFX && thrower->hitFX->ActiveSelf() && points.back().y < groundY)
            thrower->hitFX->SetPosition(landing_);
    }
    puddles.Step(dt);
    if (draws_) Draw(streaming, Time::time);
}

void StreamLook::Draw(bool streaming, float t) {
    if (foam_) foam_->mainTextureOffset.y = -std::fmod(t * foamSpeed, 1.0f);
    if (droplets) {
        if (streaming) {
            LayDroplets(thrower->points, t);
            BillboardData d;
            const size_t n = static_cast<size_t>(dropletsLaid_);
            d.positions = std::span<const Vec3>(dropletPositions_.data(), n);
            d.sizes = std::span<const float>(dropletSizes_.data(), n);
            d.colors = std::span<const Color>(dropletColors_.data(), n);
            droplets->SetParticles(d);
        } else {
            droplets->ClearParticles();
        }
    }
    for (int i = 0; i < Puddles::kSlots; ++i) {
        Node* n = patchNodes_[i].Get();
        MeshRenderer* r = patchRenderers_[i];
        if (!n || !r) continue;
        const float radius = puddles.Radius(i);
        const bool show = radius > 0.01f;
        if (r->Enabled() != show) r->SetEnabled(show);
        if (!show) continue;
        const Vec3 at = puddles.At(i).at;
        n->SetPosition(Vec3(at.x, at.y + kPatchLift + 0.002f * static_cast<float>(i), at.z));
        n->SetLocalScale(Vec3(radius * kQuadDiameter, radius * kQuadDiameter, 1.0f));
        if (Material* m = patchMaterials_[i]) {
            m->color = patchColor_;
            m->color.a = patchColor_.a * puddles.Alpha(i);
        }
    }
}

// Droplets ride along the stream from the nozzle to its end, each once a
// cycle, drifting off sideways and falling away below it the farther they get.
void StreamLook::LayDroplets(std::span<const Vec3> points, float t) {
    const int count = std::clamp(dropletCount, 0, kMaxDroplets);
    const float last = static_cast<float>(points.size() - 1);
    for (int k = 0; k < count; ++k) {
        const float start = static_cast<float>(k) / static_cast<float>(std::max(count, 1));
        const float cycle = t * 0.9f + start;
        const float p = cycle - std::floor(cycle);
        const int round = static_cast<int>(std::floor(cycle));
        const float f = p * last;
        const size_t i = std::min(static_cast<size_t>(f), points.size() - 2);
        const float s = f - static_cast<float>(i);
        Vec3 at = points[i] + (points[i + 1] - points[i]) * s;
        const float spread = 0.08f + 0.3f * p;
        at += Vec3(Hash(k, round), 0.5f * Hash(k, round + 7), Hash(k, round + 13)) * spread;
        at.y -= 0.5f * p * p;
        dropletPositions_[k] = at;
        dropletSizes_[k] = 0.1f + 0.05f * (Hash(k, 3) + 1.0f) + 0.06f * p;
        dropletColors_[k] = Color{0.86f, 0.95f, 1.0f, 0.9f * (1.0f - p * p * p)};
    }
    dropletsLaid_ = count;
}

}  // namespace kestrel
