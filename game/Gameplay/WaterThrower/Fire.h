#pragma once
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Gameplay/WaterThrower/ParticleControl.h"
#include "Gameplay/WaterThrower/TargetDestroyEvent.h"
#include "Particles/ParticleSystem.h"
#include "Physics/Rigidbody.h"

namespace kestrel {

// One burning spot of a level. Its whole state is its strength `volume`
// (1 burning, 0 out); water takes it down in proportion to the stream's power
// and the frame time, and once it is below a tenth the next hit puts the fire
// out. The strength drives the look through `tweenCurve`: the particle rates
// and radii (clamped to their set-up values) and the scale of `main`.
class Fire : public orrin::Behaviour, public ITarget {
public:
    bool applyPush = false;
    float startVolume = 1;
    float volume = 1;
    float deadTime = 5;  // seconds of hitting at power 1 that take away a strength of 1
    orrin::Curve tweenCurve = orrin::Curve::Linear(0, 0, 1, 1);
    orrin::Ref<orrin::Node> main;
    std::vector<orrin::Ref<orrin::ParticleSystem>> particles;
    std::vector<ParticleControl> particleControls;
    bool initialized = false;
    orrin::Ref<orrin::Rigidbody> rb;
    kestrel::TargetDestroyEvent TargetDestroyEvent;

    // Told whenever a fire is put out by water, after the fire's own
    // TargetDestroyEvent. The level controller listens here for as long as
    // it lives and runs its win check; fires know nothing of the level flow.
    static kestrel::TargetDestroyEvent& OnFireStop();

    orrin::Node* go() const override { return GetNode(); }
    bool EmptyFire() const override { return volume <= 0; }
    orrin::Vec3 Position() const override;
    void Blow(const orrin::Vec3& force, float power) override;
    // Fires burn until water puts them out; a request to stop changes nothing.
    void Stop() override {}
    // Strength and look only: no put-out, the collider stays, nobody is told.
    void ChangeVolume(float _volume) override;
    int SubscribeTargetDestroyEvent(kestrel::TargetDestroyEvent::Listener listener,
                                    const void* owner = nullptr) override;
    void UnsubscribeTargetDestroyEvent(int id) override;

    void OnCreate() override { Setup(); }

    const char* TypeName() const override { return "Fire"; }
    static void Describe(orrin::TypeBuilder<Fire>& b) {
        b.Field("applyPush", &Fire::applyPush);
        b.Field("startVolume", &Fire::startVolume);
        b.Field("volume", &Fire::volume);
        b.Field("deadTime", &Fire::deadTime);
        b.Field("tweenCurve", &Fire::tweenCurve);
        b.Field("main", &Fire::main);
    }

private:
    void Setup();
    void PutOut();
};

}  // namespace kestrel
