/*
 * Implements the engine's interpolation, angle, vector, rotation and noise helpers on top of GLM,
 * and the keyframe curve. Angles go in and come out in degrees, with radians used only inside.
 * Many helpers build on a few others: angle stepping relies on wrapping into a range, and rotation
 * stepping on the angle between two quaternions. The curve's lookups are binary searches, so
 * whatever changes its keys must leave them sorted by time. The define before the stb include puts
 * the noise function's body here, and a second source file doing the same would clash at link
 * time.
 */
#include "Core/Math.h"

#include <algorithm>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace orrin {
namespace Math {

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Lands exactly on the target once it is within one step: from 0 to 10 by 3 gives 3, 6, 9, 10. A
// negative maxDelta moves away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero-length test matters for a negative maxDelta, which the first test lets through to
    // the division.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

// Floor rather than truncation brings negatives into range: -1 with length 360 gives -1 + 360 =
// 359. The clamp catches rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Folds a cycle of twice the length: t = 4 with length 3 gives 3 - |4 - 3| = 2, already on the way
// back.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Takes the shorter way round, above -180 and up to 180: from 350 to 10, -340 wraps to 20; from 10
// to 350, 340 becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta, not at target, to keep to the short way. The result is not wrapped:
    // 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

// A critically damped spring. The caller keeps `velocity` between calls, as each step starts from
// the speed the last one left.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x by a polynomial, the decay over this step.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // `target` is about to be pulled to within maxChange of current, so the overshoot test needs
    // the real one kept here.
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

Vec3 Normalize(const Vec3& v) {
    float len = glm::length(v);
    return len > kEpsilonNormal ? v / len : Vec3(0.0f);
}

Vec2 Normalize(const Vec2& v) {
    float len = glm::length(v);
    return len > kEpsilonNormal ? v / len : Vec2(0.0f);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength ? v / len * maxLength : v;
}

Vec2 ClampMagnitude(const Vec2& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength ? v / len * maxLength : v;
}

float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    float dot = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(dot));
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float unsignedAngle = Angle(from, to);
    float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    // Dividing by the squared length lets the normal have any length; one close to zero leaves v
    // as it is.
    float sqr = glm::dot(normal, normal);
    if (sqr < 1e-15f) return v;
    return v - normal * glm::dot(v, normal) / sqr;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalize(forward);
    if (f == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any perpendicular right vector
        r = glm::cross(Vec3(1, 0, 0), f);
        // Reached when forward lies along X, whose cross product with X is zero too.
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the angle
    // stays within 0 to 180.
    float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Angles below about 0.16 degrees count as 0, which makes RotateTowards return its target
    // exactly.
    return dot > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(dot) * 2.0f);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), Normalize(axis)); }

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, Vec3(0, 1, 0)) * AngleAxis(x, Vec3(1, 0, 0)) * AngleAxis(z, Vec3(0, 0, 1));
}

Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

Vec3 EulerAngles(const Quat& q) {
    // Inverse of Y * X * Z.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
    // axis; the other branch sets roll to 0 and gives yaw the whole turn.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which has to become 0.
        if (r >= 360.0f) r -= 360.0f;
        return r;
    };
    return Vec3(wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z)));
}

float RoundDigits(float v, int digits) {
    double scale = std::pow(10.0, digits);
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * scale) / scale);
}

float PerlinNoise(float x, float y) {
    // stb_perlin gives roughly [-1, 1]; remap to roughly [0, 1]
    float n = stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
    return Clamp(n * 0.5f + 0.5f, 0.0f, 1.0f);
}

bool Approximately(float a, float b) {
    // The tolerance is relative above a magnitude of 8 (0.001 at 1000) and a fixed 0.000008 below
    // it.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

}  // namespace Math

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep the order they were given in.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float tangent = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, 0, tangent}, {t1, v1, tangent, 0}});
}

Curve Curve::Constant(float t0, float t1, float v) { return Curve({{t0, v, 0, 0}, {t1, v, 0, 0}}); }

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1 || t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // For an ordinary t the early returns leave a key on both sides, so `it` is neither the first
    // key nor the end.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights. Tangents are slopes per unit of time while s runs from 0 to 1, hence the
    // factor dt. With flat tangents, values 0 and 10 give 5 at s = 0.5.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int Curve::AddKey(Keyframe key) {
    // A key goes in after those with the same time, matching the constructor's order.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float v, const Keyframe& k) { return v < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void Curve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
    AddKey(key);
}

void Curve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
}

bool Curve::operator==(const Curve& o) const {
    if (keys_.size() != o.keys_.size()) return false;
    for (size_t i = 0; i < keys_.size(); ++i) {
        const Keyframe &a = keys_[i], &b = o.keys_[i];
        if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
            return false;
    }
    return true;
}

}  // namespace orrin
