#pragma once
#include <array>
#include <memory>
#include <span>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/Puddles.h"
#include "Gameplay/WaterThrower/WaterThrower.h"
#include "Render/BillboardRenderer.h"
#include "Render/MeshRenderer.h"
#include "Scene/SceneFile.h"

namespace kestrel {

// What the water stream looks like beyond its tube: droplets that break off
// along it and fall away, foam that runs along the tube's surface, and where
// it lands on the ground a splash and a wet patch that spreads and then dries
// off (Puddles). The landing point is where the stream sinks to the ground
// under the nozzle's owner, or, when it ends above it, right under its end.
// It lives on a node of its own, since the stream's node is hidden whenever
// the stream is in. Headless it keeps the puddles' bookkeeping only: the
// droplets, the patches' nodes and the foam's scroll are never made.
class StreamLook : public orrin::Behaviour {
public:
    static constexpr int kMaxDroplets = 40;

    orrin::Ref<WaterThrower> thrower;
    orrin::Ref<orrin::BillboardRenderer> droplets;
    orrin::Ref<orrin::MeshRenderer> tube;  // the stream's renderer, whose foam is scrolled
    std::shared_ptr<orrin::NodeTemplate> puddlePrefab;
    int dropletCount = 28;
    float foamSpeed = 2.5f;      // texture lengths a second along the stream
    float landingHeight = 1.5f;  // an end higher than this over the ground lands nowhere
    Puddles puddles;

    // Where the stream met the ground in the last frame, if it did.
    bool Landed() const { return landed_; }
    const orrin::Vec3& Landing() const { return landing_; }

    // Where a stream through `points` meets the ground at height `groundY`:
    // the first crossing, else (ending above it, within `reach`) the point
    // under its end. False when it lands nowhere.
    static bool FindLanding(std::span<const orrin::Vec3> points, float groundY, float reach,
                            orrin::Vec3& out);

    void OnStart() override;
    void OnLateUpdate() override;

    const char* TypeName() const override { return "StreamLook"; }
    static void Describe(orrin::TypeBuilder<StreamLook>& b) {
        b.Field("thrower", &StreamLook::thrower);
        b.Field("droplets", &StreamLook::droplets);
        b.Field("tube", &StreamLook::tube);
        b.Field("puddlePrefab", &StreamLook::puddlePrefab);
        b.Field("dropletCount", &StreamLook::dropletCount);
        b.Field("foamSpeed", &StreamLook::foamSpeed);
        b.Field("landingHeight", &StreamLook::landingHeight);
    }

private:
    void Draw(bool streaming, float t);
    void LayDroplets(std::span<const orrin::Vec3> points, float t);

    bool draws_ = false;
    bool landed_ = false;
    orrin::Vec3 landing_{0.0f};
    std::array<orrin::Ref<orrin::Node>, Puddles::kSlots> patchNodes_;
    std::array<orrin::MeshRenderer*, Puddles::kSlots> patchRenderers_{};
    std::array<orrin::Material*, Puddles::kSlots> patchMaterials_{};
    orrin::Color patchColor_;
    orrin::Material* foam_ = nullptr;
    int dropletsLaid_ = 0;
    std::array<orrin::Vec3, kMaxDroplets> dropletPositions_{};
    std::array<float, kMaxDroplets> dropletSizes_{};
    std::array<orrin::Color, kMaxDroplets> dropletColors_{};
};

}  // namespace kestrel
