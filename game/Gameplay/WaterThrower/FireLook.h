#pragma once
#include <array>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Particles/ParticleSystem.h"
#include "Render/BillboardRenderer.h"
#include "Render/MeshRenderer.h"

namespace kestrel {

// How big and bright a fire's flames are at one visual factor, the fire's
// strength through its tweenCurve (1 a full fire, 0 out).
struct FlameShape {
    float height = 0;  // of the tallest tongue, world units
    float glow = 0;    // 0..1: the halo and the warm light on the ground
    int tongues = 0;   // flame billboards drawn; none once out
};

// `fullHeight` is the tallest tongue of a fire at factor 1. Above 1 the
// flames grow on (a strong fire is bigger) but no more than by half.
// Every burning fire shows all its tongues, only smaller.
FlameShape FlameShapeAt(float factor, float fullHeight);

// The living look of a fire on top of its particle systems: layered flame
// tongues from a flip-book that sway and flicker, an additive halo, a warm
// light on the ground that breathes with them, all following the fire's
// strength through its curve; a puff of steam when water puts it out and a
// burnt patch that stays where it burned. A fire restored as out on a reload
// shows its patch too, with no puff. Headless only the patch and the puff's
// particles are kept up: nobody draws the billboards, so none are built.
class FireLook : public orrin::Behaviour {
public:
    static constexpr int kMaxTongues = 3;

    orrin::Ref<Fire> fire;  // the same node's when not set
    orrin::Ref<orrin::BillboardRenderer> tongues;
    orrin::Ref<orrin::BillboardRenderer> halo;
    orrin::Ref<orrin::Node> groundLight;     // a warm glow lying flat under the flames
    orrin::Ref<orrin::MeshRenderer> scorch;  // the burnt patch, drawn once the fire is out
    orrin::Ref<orrin::ParticleSystem> steam;
    float flameHeight = 2.9f;
    int steamPuff = 10;  // particles of the puff

    // The shape of the last frame, and how many puffs were let off so far.
    const FlameShape& Shape() const { return shape_; }
    int Puffs() const { return puffs_; }

    // The tongues of `shape` at `base` (the fire's foot) at time `t`: their
    // centres, sizes, colours and flip-book positions. Returns how many.
    struct Tongues {
        std::array<orrin::Vec3, kMaxTongues> positions;
        std::array<float, kMaxTongues> sizes;
        std::array<orrin::Color, kMaxTongues> colors;
        std::array<float, kMaxTongues> frames;
    };
    static int LayOut(const FlameShape& shape, const orrin::Vec3& base, float t, Tongues& out);

    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "FireLook"; }
    static void Describe(orrin::TypeBuilder<FireLook>& b) {
        b.Field("fire", &FireLook::fire);
        b.Field("tongues", &FireLook::tongues);
        b.Field("halo", &FireLook::halo);
        b.Field("groundLight", &FireLook::groundLight);
        b.Field("scorch", &FireLook::scorch);
        b.Field("steam", &FireLook::steam);
        b.Field("flameHeight", &FireLook::flameHeight);
        b.Field("steamPuff", &FireLook::steamPuff);
    }

private:
    void Puff();
    void Draw(float t);

    FlameShape shape_;
    Tongues laid_{};
    orrin::Vec3 haloPosition_{0.0f};
    float haloSize_ = 0;
    orrin::Color haloColor_;
    orrin::Vec3 groundScale_{1.0f};
    int listener_ = -1;
    int puffs_ = 0;
    bool draws_ = false;
};

}  // namespace kestrel
