#include "Gameplay/WaterThrower/Fire.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Random.h"
#include "Core/Time.h"
#include "Physics/Collider.h"

using namespace orrin;

namespace kestrel {

TargetDestroyEvent& Fire::OnFireStop() {
    static kestrel::TargetDestroyEvent event;
    return event;
}

Vec3 Fire::Position() const { return GetNode()->Position(); }

void Fire::Setup() {
    if (initialized) return;
    rb = GetNode()->GetComponent<Rigidbody>();
    particles.clear();
    for (ParticleSystem* p : GetNode()->GetComponentsInChildren<ParticleSystem>(false)) particles.emplace_back(p);
    if (particles.empty()) {
        // Still burns and still goes out under water; only its look stays put.
        Log::Warning("Fire: no particle systems under the fire; it is left without its flames", this);
        return;
    }
    particleControls.clear();
    particleControls.reserve(particles.size());
    for (const Ref<ParticleSystem>& p : particles)
        particleControls.emplace_back(p, &p->emission, p->emission.rateOverTimeMultiplier, &p->shape, p->shape.radius);
    ChangeVolume(startVolume);
    initialized = true;
}

void Fire::ChangeVolume(float _volume) {
    volume = _volume;
    const float a = tweenCurve.Evaluate(_volume);
    const float b = Math::Clamp01(a);
    for (ParticleControl& pc : particleControls) {
        if (!pc.particle) continue;
        pc.emission->rateOverTimeMultiplier = b * pc.startRate;
        pc.shape->radius = b * pc.startRadius;
    }
    if (main) main->SetLocalScale(Vec3(a, a, a));
}

void Fire::Blow(const Vec3& force, float power) {
    if (volume <= 0) return;
    if (applyPush && rb)
        rb->AddForceAtPosition(force + Vec3(0, 20, 0), Position() + Random::InsideUnitSphere(), ForceMode::Force);
    if (volume < 0.1f) {
        PutOut();
        return;
    }
    volume -= Time::deltaTime / deadTime * power;
    ChangeVolume(volume);
    if (volume <= 0) PutOut();
}

void Fire::PutOut() {
    ChangeVolume(0);
    TargetDestroyEvent.Invoke(*this);
    // Every collider of the fire's own object goes, so an extinguished fire
    // with a compound shape stops blocking the aim probe as a single one does.
    // Walked in place: gathering them first would allocate as the fire goes out.
    for (auto& comp : GetNode()->Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) c->SetEnabled(false);
    OnFireStop().Invoke(*this);
}

int Fire::SubscribeTargetDestroyEvent(kestrel::TargetDestroyEvent::Listener listener, const void* owner) {
    return TargetDestroyEvent.AddListener(std::move(listener), owner);
}

void Fire::UnsubscribeTargetDestroyEvent(int id) { TargetDestroyEvent.RemoveListener(id); }

}  // namespace kestrel
