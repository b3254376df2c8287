#include "Gameplay/WaterThrower/FireLook.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

namespace kestrel {
namespace {

// Below this factor a fire is a few sparks: no tongues at all.
constexpr float kLeastFactor = 0.02f;

// One tongue of the layered flame, for a fire at full height: where it
// stands off the fire's foot (in shares of the full height), its size (the
// same share), its tint and where it starts in the flip-book's loop.
struct TongueLayer {
    Vec3 offset;
    float size;
    Color tint;
    float phase;
};
// Back to front as the camera usually sees them: a deep orange body, a
// brighter middle and a white-hot core (the flip-book's own side tongues
// give the licks). Few and no bigger than needed: every one is blended over
// the whole of its quad.
constexpr TongueLayer kLayers[FireLook::kMaxTongues] = {
    {{0.0f, 0.0f, 0.04f}, 1.0f, {1.0f, 0.42f, 0.12f, 0.9f}, 0.0f},
    {{0.07f, 0.0f, -0.02f}, 0.72f, {1.0f, 0.6f, 0.2f, 0.92f}, 0.37f},
    {{-0.02f, 0.0f, -0.04f}, 0.52f, {1.0f, 0.88f, 0.55f, 0.95f}, 0.71f},
};

// A flicker around 1 made of two unrelated waves, different per layer.
float Flicker(float t, int layer) {
    const float i = static_cast<float>(layer);
    return 1.0f + 0.08f * std::sin(t * 11.3f + 1.7f * i) + 0.05f * std::sin(t * 19.1f + 0.9f * i + 0.4f);
}

// Loops of the sixteen-frame flip-book a second: about fifteen frames a second.
constexpr float kLoopsPerSecond = 0.9f;

}  // namespace

FlameShape FlameShapeAt(float factor, float fullHeight) {
    FlameShape s;
    if (!(factor > kLeastFactor)) return s;  // NaN too
    const float f = std::min(factor, 1.5f);
    s.height = fullHeight * f;
    s.glow = std::pow(Math::Clamp01(factor), 0.8f);
    s.tongues = FireLook::kMaxTongues;
    return s;
}

int FireLook::LayOut(const FlameShape& shape, const Vec3& base, float t, Tongues& out) {
    const int n = std::clamp(shape.tongues, 0, kMaxTongues);
    for (int i = 0; i < n; ++i) {
        const TongueLayer& layer = kLayers[i];
        const float flicker = Flicker(t, i);
        const float size = shape.height * layer.size * flicker;
        // A quad is centred on its position: lift it so the tongue's root,
        // a little above the cell's bottom edge, sits on the ground.
        out.positions[i] = base + layer.offset * shape.height + Vec3(0, size * 0.44f, 0);
        out.sizes[i] = size;
        Color c = layer.tint;
        c.a *= Math::Clamp01(0.75f + 0.25f * shape.glow) * std::min(flicker, 1.0f);
        out.colors[i] = c;
        const float loop = t * kLoopsPerSecond + layer.phase;
        out.frames[i] = loop - std::floor(loop);
    }
    return n;
}

void FireLook::OnStart() {
    if (!fire) fire = GetNode()->GetComponent<Fire>();
    if (!fire) {
        Log::Warning("FireLook: no fire on the node; it shows nothing", this);
        return;
    }
    draws_ = !Application::IsHeadless();
    if (groundLight) groundScale_ = groundLight->LocalScale();
    // The steam waits inactive in the template, so the fire's set-up (done by
    // now) does not take it for a flame and turn it down with the strength.
    // Woken and sized here, a puff later costs no allocation.
    if (steam) {
        steam->GetNode()->SetActive(true);
        steam->Emit(0);
    }
    if (draws_) {
        if (tongues) tongues->Reserve(kMaxTongues);
        if (halo) halo->Reserve(1);
        if (steam)
            if (auto* r = steam->GetNode()->GetComponent<BillboardRenderer>())
                r->Reserve(steam->maxParticles);
    }
    listener_ = fire->SubscribeTargetDestroyEvent([this](ITarget&) { Puff(); }, this);
    // The first frame already shows the right state: a fire restored as out
    // has its patch from the start.
    OnLateUpdate();
}

void FireLook::OnDestroy() {
    if (fire && listener_ >= 0) fire->UnsubscribeTargetDestroyEvent(listener_);
    listener_ = -1;
}

void FireLook::Puff() {
    ++puffs_;
    if (!steam) return;
    steam->GetNode()->SetPosition(GetNode()->Position() + Vec3(0, 0.3f, 0));
    steam->Emit(steamPuff);
}

void FireLook::OnLateUpdate() {
    if (!fire) return;
    const bool out = fire->EmptyFire();
    if (scorch && scorch->Enabled() != out) scorch->SetEnabled(out);
    shape_ = out ? FlameShape{} : FlameShapeAt(fire->tweenCurve.Evaluate(fire->volume), flameHeight);
    if (draws_) Draw(Time::time);
}

void FireLook::Draw(float t) {
    const Vec3 base = GetNode()->Position();
    const int n = LayOut(shape_, base, t, laid_);
    if (tongues) {
        if (n == 0) {
            tongues->ClearParticles();
        } else {
            BillboardData d;
            d.positions = std::span<const Vec3>(laid_.positions.data(), static_cast<size_t>(n));
            d.sizes = std::span<const float>(laid_.sizes.data(), static_cast<size_t>(n));
            d.colors = std::span<const Color>(laid_.colors.data(), static_cast<size_t>(n));
            d.frames = std::span<const float>(laid_.frames.data(), static_cast<size_t>(n));
            tongues->SetParticles(d);
        }
    }
    const float flicker = Flicker(t * 0.8f, 7);
    if (halo) {
        if (n == 0) {
            halo->ClearParticles();
        } else {
            haloPosition_ = base + Vec3(0, shape_.height * 0.42f, 0);
            haloSize_ = shape_.height * 0.75f;
            haloColor_ = Color{1.0f, 0.5f, 0.16f, 0.35f * shape_.glow * flicker};
            BillboardData d;
            d.positions = std::span<const Vec3>(&haloPosition_, 1);
            d.sizes = std::span<const float>(&haloSize_, 1);
            d.colors = std::span<const Color>(&haloColor_, 1);
            halo->SetParticles(d);
        }
    }
    // The fire's own curve scales the light's parent; the light breathes on top.
    if (groundLight) groundLight->SetLocalScale(groundScale_ * Vec3(flicker, flicker, 1.0f));
}

}  // namespace kestrel
