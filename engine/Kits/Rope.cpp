/*
 * Keeps a hose between two nodes, as a leash on the attached body and a chain of points for
 * drawing. Each fixed step reads both ends, lays the points in a straight line the first time,
 * applies the leash, then runs the verlet step if looks are stepped. points_ and previous_ stay
 * the same size, and a point's speed is the difference between them. SetRestLength may change the
 * point count between steps.
 */
#include "Kits/Rope.h"

#include <algorithm>
#include <cmath>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Physics/Rigidbody.h"

namespace orrin {

namespace {
constexpr float kGravity = 9.81f;
}

void Rope::OnCreate() {
    // 256 segments need 257 points, so later growth stays within this storage.
    points_.reserve(kMaxSegments + 1);
    previous_.reserve(kMaxSegments + 1);
}

// Rounds up, so segments are at most the spacing until the cap is met: 10 m at 0.5 m gives 20
// segments and 21 points. At least one segment remains, which keeps restLength / n in Simulate
// defined.
int Rope::SegmentsFor(float length) const {
    const float spacing = segmentLength > 0.01f ? segmentLength : 0.5f;
    const float n = std::ceil(std::max(length, 0.0f) / spacing);
    return std::clamp(static_cast<int>(std::isfinite(n) ? n : 1.0f), 1, kMaxSegments);
}

bool Rope::Ends(Vec3& from, Vec3& to) {
    if (!anchor || !attachment) {
        if (!warned_) {
            warned_ = true;
            Log::Warning("Rope on '" + NodeName() + "': needs an anchor and an attachment; it stays idle",
                         this);
        }
        return false;
    }
    from = anchor->Position();
    to = attachment->Position();
    return true;
}

void Rope::Lay(const Vec3& from, const Vec3& to) {
    const int n = SegmentsFor(restLength);
    points_.resize(n + 1);
    for (int i = 0; i <= n; ++i) points_[i] = glm::mix(from, to, static_cast<float>(i) / n);
    // Equal positions mean the rope starts at rest.
    previous_ = points_;
    laid_ = true;
}

float Rope::Stretch() const {
    if (!anchor || !attachment) return 0;
    return glm::distance(anchor->Position(), attachment->Position()) - restLength;
}

void Rope::SetRestLength(float length, float mu) {
    if (!std::isfinite(length) || length < 0) {
        Log::Warning("Rope on '" + NodeName() + "': rest length " + std::to_string(length) + " refused",
                     this);
        return;
    }
    restLength = length;
    // Before the rope is laid the new length is only stored; Lay picks the point count from it.
    if (!laid_) return;
    const int want = SegmentsFor(length);
    int have = static_cast<int>(points_.size()) - 1;
    // New points appear where the cursor is, on top of the point there, and
    // the constraints spread them out over the next steps.
    const int at = std::clamp(static_cast<int>(std::lround(Math::Clamp01(mu) * have)), 0, have - 1);
    while (have < want) {
        points_.insert(points_.begin() + at + 1, points_[at]);
        // The same index in both arrays gives the new point the speed of the one it copies.
        previous_.insert(previous_.begin() + at + 1, previous_[at]);
        ++have;
    }
    while (have > want) {
        // Stays between 1 and have - 1, so neither end point is removed.
        const int drop = std::clamp(at + 1, 1, have - 1);
        points_.erase(points_.begin() + drop);
        previous_.erase(previous_.begin() + drop);
        --have;
    }
}

void Rope::Leash(const Vec3& from, const Vec3& to) {
    Rigidbody* body = attachment->GetComponentInParent<Rigidbody>();
    if (!body || !body->InWorld()) return;
    const Vec3 d = to - from;
    const float dist = glm::length(d);
    const float over = dist - restLength;
    if (over <= 0 || dist < 1e-5f) return;
    const Vec3 dir = d / dist;
    const float away = glm::dot(body->Velocity(), dir);
    // A spring with damping, independent of mass: 0.5 m over at 2 m/s outward gives 200 * 0.5 + 28
    // * 2 = 156 m/s². Coming back fast can make it negative, and then no force is applied, as a
    // rope cannot push.
    const float pull = leashStiffness * over + leashDamping * away;
    if (pull > 0) body->AddForce(-dir * pull, ForceMode::Acceleration);
    // However hard it is pushed, the hose does not stretch without end.
    if (over > maxStretch && away > 0) body->AddForce(-dir * away, ForceMode::VelocityChange);
}

void Rope::Simulate(const Vec3& from, const Vec3& to, float dt) {
    const int n = static_cast<int>(points_.size()) - 1;
    const float rest = restLength / n;
    const Vec3 fall(0, -kGravity * gravityScale * dt * dt, 0);
    const float floor = groundHeight + radius;
    for (int i = 1; i < n; ++i) {
        const Vec3 motion = (points_[i] - previous_[i]) * damping;
        previous_[i] = points_[i];
        points_[i] += motion + fall;
    }
    points_[0] = previous_[0] = from;
    points_[n] = previous_[n] = to;
    for (int k = 0; k < iterations; ++k) {
        for (int i = 0; i < n; ++i) {
            Vec3& a = points_[i];
            Vec3& b = points_[i + 1];
            const Vec3 delta = b - a;
            const float len = glm::length(delta);
            // Coincident points, such as freshly inserted ones, give no direction to divide by;
            // their other neighbours draw them apart.
            if (len < 1e-6f) continue;
            const float k = len < rest ? compressionStiffness : 1.0f;
            // At rest length 0.5 and len 0.6 the fix is 0.1 long, and two inner points move 0.05
            // each.
            const Vec3 fix = delta * (k * (len - rest) / len);
            // The two ends are held by the hydrant and the tank.
            const float wa = i == 0 ? 0.0f : (i + 1 == n ? 1.0f : 0.5f);
            const float wb = i + 1 == n ? 0.0f : (i == 0 ? 1.0f : 0.5f);
            a += fix * wa;
            b -= fix * wb;
        }
        for (int i = 1; i < n; ++i) points_[i].y = std::max(points_[i].y, floor);
    }
    // The ground takes the fall: a point resting on it keeps no speed up or
    // down, or every lift off the floor above would come back as a bounce.
    for (int i = 1; i < n; ++i)
        if (points_[i].y <= floor + 1e-4f) previous_[i].y = points_[i].y;
}

void Rope::OnFixedUpdate() {
    Vec3 from, to;
    if (!Ends(from, to)) return;
    if (!laid_) Lay(from, to);
    const float dt = Time::deltaTime;
    // Without elapsed time there is nothing to integrate.
    if (dt <= 0) return;
    Leash(from, to);
    // The points are only drawn: the leash above works from the two ends.
    if (Application::LooksStepped()) Simulate(from, to, dt);
}

void Rope::Describe(TypeBuilder<Rope>& b) {
    b.Field("anchor", &Rope::anchor)
        .Field("attachment", &Rope::attachment)
        .Field("restLength", &Rope::restLength)
        .Field("segmentLength", &Rope::segmentLength)
        .Field("radius", &Rope::radius)
        .Field("groundHeight", &Rope::groundHeight)
        .Field("gravityScale", &Rope::gravityScale)
        .Field("iterations", &Rope::iterations)
        .Field("damping", &Rope::damping)
        .Field("leashStiffness", &Rope::leashStiffness)
        .Field("leashDamping", &Rope::leashDamping)
        .Field("maxStretch", &Rope::maxStretch)
        .Field("compressionStiffness", &Rope::compressionStiffness);
}

}  // namespace orrin
