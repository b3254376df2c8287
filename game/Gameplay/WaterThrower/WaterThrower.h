#pragma once
#include <memory>
#include <vector>

#include "Audio/AudioSource.h"
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Gameplay/WaterThrower/Stroke.h"
#include "Physics/Collider.h"
#include "Scene/SceneFile.h"

namespace kestrel {

// The nozzle at the end of the hose. Whoever aims it calls Throw every frame;
// the stream then grows towards the target, its far end lagging behind the
// nozzle's swing so it whips and curls, and every target near its end is hit.
// Not fed, it pulls back into the nozzle at the rate it grew.
//
// The stream is a chain of tracking points one `spacing` apart along the
// nozzle's forward axis; Stroke sweeps the tube along them. The points are
// made once and reused: the list only grows, and points beyond the current
// length stay hidden but are still moved, so a stream that grows again comes
// out of where it was.
class WaterThrower : public orrin::Behaviour {
public:
    float growSpeed = 38;
    float affectRadius = 1.5f;
    orrin::LayerMask throwMask;
    orrin::Ref<Stroke> stroke;
    orrin::Ref<orrin::Node> hitFX;
    orrin::Ref<orrin::Node> model;
    orrin::Curve dropCurve;
    float dropRange = 15;
    float minSmoothRange = 5;
    float maxSmoothRange = 15;
    float throwForce = 0.5f;
    orrin::Ref<orrin::Node> startPoint;
    bool debug = false;
    orrin::Ref<orrin::AudioSource> audioSource;
    float distance = 1;
    float hitDistance = 0;
    orrin::Vec3 direction{0.0f};
    orrin::Ref<ITarget> iTarget;
    std::vector<orrin::Ref<orrin::Collider>> hitColliders;
    bool detectFire = false;
    orrin::Ref<orrin::Node> target;
    std::shared_ptr<orrin::NodeTemplate> particlePrefab;
    orrin::Ref<orrin::Node> insParticle;
    std::vector<orrin::Ref<orrin::Node>> particles;
    std::vector<orrin::Vec3> points{orrin::Vec3(0.0f), orrin::Vec3(0.0f)};
    orrin::Vec3 lastPoint{0.0f};
    int particleCount = 0;
    int startParticleCount = 0;
    float percent = 0;
    float smoothValue = 0;
    float currentLength = 0;

    bool Enable() const { return enable_; }
    // Makes, ahead of play, the tracking points of a stream up to `length`
    // long (kept hidden until the stream grows into them), so that spraying
    // farther than before does not instantiate mid-level.
    void Reserve(float length);
    void SetEnable(bool enable) { enable_ = enable; }
    // Enabled and the stream is out: the tank drains by this.
    bool Throwring() const;

    // Spray at `_target` this frame; the caller turns the nozzle. Does not
    // look at Enable: a disabled nozzle that is still fed stays short.
    void Throw(orrin::Node* _target, float waterPower);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "WaterThrower"; }
    static void Describe(orrin::TypeBuilder<WaterThrower>& b) {
        b.Field("growSpeed", &WaterThrower::growSpeed);
        b.Field("affectRadius", &WaterThrower::affectRadius);
        b.Field("throwMask", &WaterThrower::throwMask);
        b.Field("stroke", &WaterThrower::stroke);
        b.Field("hitFX", &WaterThrower::hitFX);
        b.Field("model", &WaterThrower::model);
        b.Field("dropCurve", &WaterThrower::dropCurve);
        b.Field("dropRange", &WaterThrower::dropRange);
        b.Field("minSmoothRange", &WaterThrower::minSmoothRange);
        b.Field("maxSmoothRange", &WaterThrower::maxSmoothRange);
        b.Field("throwForce", &WaterThrower::throwForce);
        b.Field("startPoint", &WaterThrower::startPoint);
        b.Field("debug", &WaterThrower::debug);
        b.Field("particlePrefab", &WaterThrower::particlePrefab);
    }

    static constexpr float kSpacing = 0.5f;
    static constexpr float kIdleVolume = 0.05f;
    static constexpr float kSprayVolume = 0.3f;

private:
    // Lays the tracking points out for a stream of `length` and hands them
    // to the stroke.
    void Build(float length, float spacing);
    void UpdateSmoothValue();
    orrin::Node* NewTrackingPoint(const orrin::Vec3& position);
    orrin::Vec3 StartPosition() const;

    bool enable_ = false;
    bool warnedNoPrefab_ = false;
    std::vector<orrin::Collider*> overlap_;
    std::vector<orrin::Ref<orrin::Node>> spare_;  // made by Reserve, not yet in the stream
};

}  // namespace kestrel
