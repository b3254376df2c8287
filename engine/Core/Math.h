#pragma once
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace orrin {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
};

namespace Math {

inline constexpr float kEpsilonNormal = 1e-5f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);

// Normalising a vector of length 1e-5 or less gives zero.
Vec3 Normalize(const Vec3& v);
Vec2 Normalize(const Vec2& v);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec2 ClampMagnitude(const Vec2& v, float maxLength);
float Angle(const Vec3& from, const Vec3& to);  // degrees, 0..180
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);

// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees
// Euler angles in degrees, applied Z then X then Y (yaw last), as scene files give them.
Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
Vec3 EulerAngles(const Quat& q);  // degrees, each in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);

// Rounding to nearest with ties to even, as the default floating-point mode does.
inline float RoundToEven(float v) { return std::nearbyint(v); }
inline int32_t RoundToEvenInt(float v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline int32_t FloorToInt(float v) { return static_cast<int32_t>(std::floor(v)); }
inline int32_t CeilToInt(float v) { return static_cast<int32_t>(std::ceil(v)); }
// Rounds to `digits` decimals with ties to even.
float RoundDigits(float v, int digits);

// Two-dimensional Perlin noise with values of about 0 to 1.
float PerlinNoise(float x, float y);

bool Approximately(float a, float b);

}  // namespace Math

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// An editable curve of cubic Hermite segments; outside its keys it holds the end values.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float t0, float t1, float v);

    float Evaluate(float t) const;
    int AddKey(Keyframe key);  // keeps keys sorted by time, returns the index
    void MoveKey(int index, Keyframe key);
    void RemoveKey(int index);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    bool operator==(const Curve& o) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace orrin
