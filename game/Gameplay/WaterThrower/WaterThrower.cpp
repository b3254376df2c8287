/*
 * Grows, bends and pulls back a water stream and applies it to what lies around its tip. Throw
 * sets the target, moves the length towards it and blows on targets near the last built end point;
 * OnUpdate then rebuilds the stream at that length, places the hit effect and forgets the target.
 * Build eases a chain of tracking nodes towards the nozzle's aim, copies their positions into
 * points and hands those to the stroke. The chain persists, so each build starts from where the
 * last one left the nodes.
 */
#include "Gameplay/WaterThrower/WaterThrower.h"

#include <algorithm>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Physics/Physics.h"

using namespace orrin;

namespace kestrel {

bool WaterThrower::Throwring() const { return enable_ && stroke && stroke->GetNode()->ActiveSelf(); }

void WaterThrower::OnCreate() {
    if (stroke)
        stroke->Init();
    else
        Log::Warning("WaterThrower: no stroke; the stream is not drawn", this);
    audioSource = GetNode()->GetComponent<AudioSource>();
}

void WaterThrower::OnStart() {
    lastPoint = GetNode()->Position();
    Build(1, kSpacing);
    if (stroke) {
        // The stream's points and mesh are in world space.
        Node* s = stroke->GetNode();
        s->SetParent(nullptr, true);
        s->SetPosition(Vec3(0.0f));
    }
}

void WaterThrower::Throw(Node* _target, float waterPower) {
    target = _target;
    detectFire = false;
    if (!_target) return;

    const Vec3 nozzle = GetNode()->Position();
    hitDistance = glm::distance(nozzle, _target->Position());
    // Tied to the physics step, not the frame: the growth per call is fixed.
    distance = Math::MoveTowards(distance, hitDistance, growSpeed * Time::fixedDeltaTime);

    // The sphere sits at the stream's tip, not at _target, so a growing stream wets what it passes
    // on the way. points must not be empty here: a Build of two or more points has to come first.
    Physics::OverlapSphere(points.back(), affectRadius, overlap_, throwMask);
    hitColliders.clear();
    for (Collider* c : overlap_) hitColliders.emplace_back(c);

    // One wobble factor for all targets of this call, from 0.8 to 1.2; it scales the force, while
    // waterPower is passed on unchanged.
    const float k = 0.8f + 0.4f * Math::Clamp01(Math::PerlinNoise(Time::time, 0.0f));
    for (Collider* c : overlap_) {
        ITarget* t = c->GetNode()->GetComponent<ITarget>();
        if (!t) continue;
        iTarget = t;
        direction = t->Position() - nozzle;
        t->Blow(Math::Normalize(direction) * k, waterPower);
        if (!t->EmptyFire()) detectFire = true;
    }
}

void WaterThrower::OnUpdate() {
    Node* streamNode = stroke ? stroke->GetNode() : nullptr;
    // 1 is the resting length: the pull-back below stops exactly there, and the stream is hidden.
    if (distance > 1) {
        Build(distance, kSpacing);
        if (streamNode) streamNode->SetActive(true);
    } else if (streamNode) {
        streamNode->SetActive(false);
    }

    if (hitFX) {
        if (target && detectFire) {
            hitFX->SetActive(true);
            hitFX->SetPosition(points.back());
            hitFX->SetForward(GetNode()->Forward());
        } else {
            hitFX->SetActive(false);
        }
    }

    // One frame's build above still used the length before the pull-back.
    if (!target || !enable_) distance = Math::MoveTowards(distance, 1, growSpeed * Time::fixedDeltaTime);
    // A target lasts for one update: unless Throw names one again before the next, the hit effect
    // goes off and the stream shortens.
    target.Reset();

    if (audioSource) {
        const float goal = distance > 1 ? kSprayVolume : kIdleVolume;
        audioSource->volume = Math::Lerp(audioSource->volume, goal, Math::Clamp01(5 * Time::fixedDeltaTime));
    }
}

// Goes from 1 at minSmoothRange to throwForce at maxSmoothRange: with throwForce 0.2, a range of 2
// to 10 and a length of 6, c is 0.5 and the result 0.6.
void WaterThrower::UpdateSmoothValue() {
    const float c = maxSmoothRange == minSmoothRange
                        ? 0.0f
                        : Math::Clamp01((currentLength - minSmoothRange) / (maxSmoothRange - minSmoothRange));
    smoothValue = 1 + (throwForce - 1) * c;
}

Vec3 WaterThrower::StartPosition() const { return startPoint ? startPoint->Position() : GetNode()->Position(); }

void WaterThrower::Reserve(float length) {
    const int n = Math::RoundToEvenInt(length / kSpacing);
    if (n < 2) return;
    std::erase_if(spare_, [](const Ref<Node>& p) { return !p; });
    const size_t want = static_cast<size_t>(n);
    // Nodes already in the chain count towards the total, so repeating a call with the same length
    // adds nothing.
    while (particles.size() + spare_.size() < want && particlePrefab) {
        Node* p = Instantiate(*particlePrefab, nullptr);
        if (!p) break;
        p->SetActive(false);
        spare_.emplace_back(p);
    }
    particles.reserve(want);
    points.reserve(want);
    if (stroke) stroke->Points.reserve(want);
}

Node* WaterThrower::NewTrackingPoint(const Vec3& position) {
    Node* p = nullptr;
    // Spares destroyed in the meantime come back null and are dropped until a live one turns up.
    while (!spare_.empty() && !p) {
        p = spare_.back().Get();
        spare_.pop_back();
    }
    if (p) {
        p->SetPosition(position);
        return p;
    }
    if (particlePrefab) {
        p = Instantiate(*particlePrefab, nullptr);
    } else if (!warnedNoPrefab_) {
        warnedNoPrefab_ = true;
        Log::Warning("WaterThrower: no tracking-point template; plain nodes stand in", this);
    }
    if (!p) p = Node::Create("TrackingPoint");
    p->SetPosition(position);
    return p;
}

void WaterThrower::Build(float length, float spacing) {
    const int n = Math::RoundToEvenInt(length / spacing);
    particleCount = n;
    if (n < 2) return;

    // A point destroyed from outside (its scene unloaded) is made again below.
    std::erase_if(particles, [](const Ref<Node>& p) { return !p; });
    startParticleCount = static_cast<int>(particles.size());

    const Node* nozzle = GetNode();
    const Vec3 forward = nozzle->Forward();
    const Vec3 up = nozzle->Up();
    for (int i = 0; static_cast<int>(particles.size()) < n; ++i) {
        Node* p = NewTrackingPoint(lastPoint + forward * (static_cast<float>(i) * spacing));
        p->SetActive(debug);
        particles.emplace_back(p);
        insParticle = p;
        lastPoint = p->Position();
    }

    points.resize(static_cast<size_t>(n));
    const Vec3 start = StartPosition();
    // With dropRange 8, hitDistance 10 and length 5, the point halfway along reads the curve at
    // 0.25: a stream still growing uses only its beginning.
    const float dropScale = std::max(dropRange, hitDistance);
    currentLength = static_cast<float>(n) * spacing;
    const int count = static_cast<int>(particles.size());
    // The chain keeps its nodes when the stream shortens, so count can exceed n; nodes past n
    // still move but stay hidden and out of points.
    for (int j = 0; j < count; ++j) {
        Node* p = particles[j].Get();
        const float fj = static_cast<float>(j);
        percent = fj / static_cast<float>(n);
        // A drop range of zero in the scene would divide by zero: no sag then.
        const float e = dropCurve.Evaluate(dropScale > 0 ? percent * length / dropScale : 0.0f);
        const float g = currentLength == minSmoothRange
                            ? 0.0f
                            : Math::Clamp01((fj * spacing - minSmoothRange) / (currentLength - minSmoothRange));
        // The share of the gap to the goal closed in this build. With throwForce 0.2 and g 0.5 it
        // is 0.6; points with a larger g close less, so they trail when the nozzle turns.
        const float u = Math::Clamp01(1 + (throwForce - 1) * g);
        const Vec3 goal = start + forward * spacing * fj + up * e;
        const Vec3 current = p->Position();
        const Vec3 moved = current + (goal - current) * u;
        p->SetPosition(moved);
        UpdateSmoothValue();
        const Vec3 away = Math::Normalize(moved - start);
        // A point still on the start has no direction and keeps its rotation.
        if (away != Vec3(0.0f)) p->SetRotation(Math::LookRotation(away));
        p->SetLocalScale(Vec3(spacing * (1 + 0.5f * Math::PerlinNoise(Time::time + fj, 0.0f))));
        p->SetActive(j < n && debug);
        if (j < n) points[j] = moved;
    }
    lastPoint = particles.back()->Position();

    // With just two points the stroke is not called and keeps its previous tube.
    if (points.size() > 2 && stroke) stroke->ShowPoints(points);
}

}  // namespace kestrel
