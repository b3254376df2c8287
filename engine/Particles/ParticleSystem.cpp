/*
 * Emits, moves and retires particles held in parallel arrays, and reads and writes the emitter's
 * settings for scenes. Enabling registers the system with the particle server, whose Simulate call
 * ages and moves the live particles before spawning new ones. Play starts timed emission and Emit
 * adds a burst; both size the arrays first, since Spawn fills only the slots that exist.
 * GetRenderData derives world positions, sizes and colours from the simulated state on request,
 * without changing that state.
 */
#include "Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Core/Node.h"
#include "Particles/ParticleServer.h"
#include "Runtime/Engine.h"

namespace orrin {

namespace {

constexpr float kGravity = 9.81f;
// A cap a scene typo cannot turn into gigabytes.
constexpr int32_t kMaxParticlesLimit = 100000;

// An absent key counts as success and leaves the value as it was, so a scene need only list what
// differs from the defaults.
bool ReadKey(const Json& j, const char* key, FieldReadContext& ctx, auto& value) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!FieldTraits<std::remove_cvref_t<decltype(value)>>::Read(*it, value, ctx)) {
        // Puts the key before the inner error, so a message names the setting that failed.
        ctx.error = std::string(key) + ": " + ctx.error;
        return false;
    }
    return true;
}

// Rejects misspelt keys, which ReadKey alone would silently treat as absent.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> known, FieldReadContext& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) return detail::Fail(ctx, "unknown key '" + it.key() + "'");
    }
    return true;
}

}  // namespace

bool FieldTraits<ParticleSystem::EmissionModule>::Read(const Json& j, ParticleSystem::EmissionModule& m,
                                                       FieldReadContext& ctx) {
    if (!j.is_object()) return detail::Fail(ctx, "expected {enabled, rateOverTime, rateOverTimeMultiplier}");
    // The key check runs first, so an unknown key fails before any field of m is written.
    return OnlyKeys(j, {"enabled", "rateOverTime", "rateOverTimeMultiplier"}, ctx) &&
           ReadKey(j, "enabled", ctx, m.enabled) && ReadKey(j, "rateOverTime", ctx, m.rateOverTime) &&
           ReadKey(j, "rateOverTimeMultiplier", ctx, m.rateOverTimeMultiplier);
}

Json FieldTraits<ParticleSystem::EmissionModule>::Write(const ParticleSystem::EmissionModule& m, FieldWriteContext&) {
    return Json{{"enabled", m.enabled}, {"rateOverTime", m.rateOverTime}, {"rateOverTimeMultiplier", m.rateOverTimeMultiplier}};
}

bool FieldTraits<ParticleSystem::ShapeModule>::Read(const Json& j, ParticleSystem::ShapeModule& m,
                                                    FieldReadContext& ctx) {
    if (!j.is_object()) return detail::Fail(ctx, "expected {enabled, shapeType, radius, angle}");
    return OnlyKeys(j, {"enabled", "shapeType", "radius", "angle"}, ctx) && ReadKey(j, "enabled", ctx, m.enabled) &&
           ReadKey(j, "shapeType", ctx, m.shapeType) && ReadKey(j, "radius", ctx, m.radius) &&
           ReadKey(j, "angle", ctx, m.angle);
}

Json FieldTraits<ParticleSystem::ShapeModule>::Write(const ParticleSystem::ShapeModule& m, FieldWriteContext& ctx) {
    return Json{{"enabled", m.enabled},
                {"shapeType", FieldTraits<ParticleShape>::Write(m.shapeType, ctx)},
                {"radius", m.radius},
                {"angle", m.angle}};
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& b) {
    b.Field("duration", &ParticleSystem::duration);
    b.Field("looping", &ParticleSystem::looping);
    b.Field("playOnAwake", &ParticleSystem::playOnAwake);
    b.Field("startLifetime", &ParticleSystem::startLifetime);
    b.Field("startSpeed", &ParticleSystem::startSpeed);
    b.Field("startSize", &ParticleSystem::startSize);
    b.Field("startColor", &ParticleSystem::startColor);
    b.Field("gravityModifier", &ParticleSystem::gravityModifier);
    b.Field("maxParticles", &ParticleSystem::maxParticles);
    b.Field("simulationSpace", &ParticleSystem::simulationSpace);
    b.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    b.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    b.Field("emission", &ParticleSystem::emission);
    b.Field("shape", &ParticleSystem::shape);
    b.Method("Play", &ParticleSystem::Play);
    b.Method("Clear", &ParticleSystem::Clear);
}

// Without a current engine the system stays unregistered but can still play, if its owner calls
// Simulate.
void ParticleSystem::OnEnable() {
    if (Engine* e = Engine::Current()) {
        e->GetSystem<ParticleServer>().Add(this);
        registered_ = true;
    }
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Clearing also ends playback, so after re-enabling with playOnAwake off nothing runs until
    // Play or Emit.
    Stop(true);
    if (!registered_) return;
    registered_ = false;
    if (Engine* e = Engine::Current())
        if (auto* server = e->FindSystem<ParticleServer>()) server->Remove(this);
}

void ParticleSystem::Play() {
    // Only a system still emitting ignores the call. After Stop() with particles still alive, Play
    // begins a new cycle and keeps them.
    if (playing_ && emitting_) return;
    // Zero means unseeded, and xorshift would stay at zero for ever, so the low bit is forced on.
    // A seeded stream carries on across later calls to Play.
    if (!rng_) rng_ = static_cast<uint32_t>(GetId() * 2654435761u) | 1u;  // a fixed stream per system
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    Reserve();
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    // Must come before the count test, so that a clearing stop ends playback at once.
    if (clear) Clear();
    if (count_ == 0) playing_ = false;
}

// Dropping the count is enough, as slots past it are never read before Spawn rewrites them.
// Emission carries on if it was running.
void ParticleSystem::Clear() { count_ = 0; }

// Works without Play and leaves emitting_ alone, so a lone burst plays out and Simulate then ends
// playback.
void ParticleSystem::Emit(int count) {
    if (!rng_) rng_ = static_cast<uint32_t>(GetId() * 2654435761u) | 1u;
    Reserve();
    Spawn(count);
    if (count_ > 0) playing_ = true;
}

// Sizes all eight arrays together, so an index below position_.size() is valid in each of them.
// Growing may move the storage, which invalidates pointers handed out by GetRenderData. Lowering
// maxParticles later does not lower the capacity already reached.
void ParticleSystem::Reserve() {
    const size_t cap = static_cast<size_t>(std::clamp(maxParticles, 0, kMaxParticlesLimit));
    if (position_.size() >= cap) return;
    position_.resize(cap);
    velocity_.resize(cap);
    age_.resize(cap);
    lifetime_.resize(cap);
    size_.resize(cap);
    renderPosition_.resize(cap);
    renderSize_.resize(cap);
    renderColor_.resize(cap);
}

float ParticleSystem::Next01() {
    // xorshift32: cheap, and keeps the game's own random sequence untouched by effects.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and strictly
    // below 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::Between(const Vec2& range) { return range.x + (range.y - range.x) * Next01(); }

// Gives a start point and a unit direction in the node's space; Spawn applies the node's transform
// and the speed.
void ParticleSystem::SampleShape(Vec3& position, Vec3& direction) {
    const float r = std::max(0.0f, shape.radius);
    if (!shape.enabled) {
        position = Vec3(0.0f);
        direction = Vec3(0, 1, 0);
        return;
    }
    switch (shape.shapeType) {
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            Vec3 p;
            // Redraws until the point lies in the unit ball, which fills it evenly. Points almost
            // at the centre are refused too, because they have no usable direction to normalize.
            do {
                p = Vec3(Next01() * 2 - 1, Next01() * 2 - 1, Next01() * 2 - 1);
            } while (glm::dot(p, p) > 1 || glm::dot(p, p) < 1e-6f);
            if (shape.shapeType == ParticleShape::Hemisphere) p.y = std::fabs(p.y);
            position = p * r;
            direction = glm::normalize(p);
            break;
        }
        case ParticleShape::Cone:
        case ParticleShape::Circle: {
            const float angle = Next01() * 6.28318530718f;
            // The square root spreads points evenly by area: a draw of 0.25 gives distance 0.5,
            // and the inner half-radius disc holds a quarter of the area.
            const float dist = std::sqrt(Next01());
            const Vec3 q(std::cos(angle) * dist, 0, std::sin(angle) * dist);
            position = q * r;
            if (shape.shapeType == ParticleShape::Cone) {
                // Spread grows towards the rim, as a cone's walls lean out.
                const float spread = std::tan(glm::radians(Math::Clamp(shape.angle, 0.0f, 89.0f)));
                // Uses the unit disc point, so the lean does not depend on radius. At 25 degrees
                // the rim leans 25 and a point halfway out about 13. The clamp to 89 keeps the
                // tangent finite.
                direction = glm::normalize(Vec3(q.x * spread, 1, q.z * spread));
            } else {
                // Near the centre the division would break down, so the drawn angle supplies the
                // direction.
                direction = dist > 1e-4f ? q / dist : Vec3(std::cos(angle), 0, std::sin(angle));
            }
            break;
        }
    }
}

void ParticleSystem::Spawn(int count) {
    const int cap = static_cast<int>(position_.size());
    // Particles that do not fit are dropped, not queued: Simulate has already taken them off
    // emitDebt_.
    count = std::min(count, cap - count_);
    if (count <= 0) return;
    Node* node = GetNode();
    // World-space particles take the node's transform once, at birth; local ones are stored
    // untransformed and follow the node when drawn.
    const bool world = simulationSpace == ParticleSpace::World && node;
    const Mat4 toWorld = world ? node->LocalToWorldMatrix() : Mat4(1.0f);
    const Quat turn = world ? node->Rotation() : Quat(1, 0, 0, 0);
    for (int k = 0; k < count; ++k) {
        Vec3 p, d;
        SampleShape(p, d);
        const int i = count_++;
        position_[i] = world ? Vec3(toWorld * Vec4(p, 1)) : p;
        // The direction is only rotated, so a scaled node shifts start points without changing
        // speeds.
        velocity_[i] = (world ? turn * d : d) * Between(startSpeed);
        age_[i] = 0;
        // The floor keeps the lifetime above zero, as GetRenderData divides by it.
        lifetime_[i] = std::max(1e-3f, Between(startLifetime));
        size_[i] = Between(startSize);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ || dt <= 0) return;
    Node* node = GetNode();
    // Local velocities are in node space, so world-down gravity is turned into that space each
    // step and follows the node's current rotation.
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    if (simulationSpace == ParticleSpace::Local && node && gravityModifier != 0)
        gravity = node->InverseTransformDirection(gravity);

    for (int i = 0; i < count_;) {
        age_[i] += dt;
        if (age_[i] >= lifetime_[i]) {
            // Fills the gap with the last live particle and leaves i in place, so the moved one is
            // still stepped. With five alive and slot 2 expiring, slot 4 moves into 2 and four
            // remain. Render arrays are skipped because GetRenderData rebuilds them.
            const int last = --count_;
            position_[i] = position_[last];
            velocity_[i] = velocity_[last];
            age_[i] = age_[last];
            lifetime_[i] = lifetime_[last];
            size_[i] = size_[last];
            continue;
        }
        velocity_[i] += gravity * dt;
        position_[i] += velocity_[i] * dt;
        ++i;
    }

    if (emitting_) {
        time_ += dt;
        if (time_ >= duration) {
            // Keeps the overshoot, so 5.02 s into a 5 s cycle becomes 0.02. A non-looping system
            // still emits this step's share below before it goes quiet.
            if (looping && duration > 0) time_ = std::fmod(time_, duration);
            else emitting_ = false;
        }
        const float rate = emission.enabled ? std::max(0.0f, emission.rateOverTime * emission.rateOverTimeMultiplier) : 0;
        // Carries fractions between steps: at 10 a second and 0.016 s steps the debt grows by
        // 0.16, so the seventh step reaches 1.12, spawns one and keeps 0.12.
        emitDebt_ += rate * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Spawn(n);
    }
    // Playback outlasts emission until the last particle has expired.
    if (!emitting_ && count_ == 0) playing_ = false;
}

ParticleSystem::RenderData ParticleSystem::GetRenderData() {
    Node* node = GetNode();
    const bool local = simulationSpace == ParticleSpace::Local && node;
    const Mat4 toWorld = local ? node->LocalToWorldMatrix() : Mat4(1.0f);
    const bool sizeCurve = sizeOverLifetime.Length() > 0;
    const bool colorCurve = !colorOverLifetime.Keys().empty();
    for (int i = 0; i < count_; ++i) {
        // Stays below 1, since Simulate removes a particle once its age reaches its lifetime.
        const float life = age_[i] / lifetime_[i];
        renderPosition_[i] = local ? Vec3(toWorld * Vec4(position_[i], 1)) : position_[i];
        renderSize_[i] = size_[i] * (sizeCurve ? sizeOverLifetime.Evaluate(life) : 1.0f);
        const Color c = colorCurve ? colorOverLifetime.Evaluate(life) : Color{};
        // Multiplied per channel, so a start alpha of 0.5 with a curve alpha of 0.5 draws at 0.25.
        renderColor_[i] = Color{startColor.r * c.r, startColor.g * c.g, startColor.b * c.b, startColor.a * c.a};
    }
    return RenderData{renderPosition_.data(), renderSize_.data(), renderColor_.data(), count_};
}

}  // namespace orrin
