/*
 * Turns one AnimatorMotion and a time within its state into a MotionPose, keeping no state between
 * calls. Time becomes a count of cycles, and the motion's kind decides which of offset, turn and
 * scale it drives; the others keep their defaults, which change nothing. Breathe, Bob, Shiver and
 * Jump go on with time, while Open and Pop ease once and then hold.
 */
#include "Animation/ProceduralMotion.h"

#include <cmath>

#include "Tween/Ease.h"

namespace orrin {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

MotionPose EvaluateMotion(const AnimatorMotion& m, float time, float stateLength) {
    MotionPose pose;
    // Without a period of its own, the motion takes one cycle over the whole state.
    const float period = m.period > 0 ? m.period : stateLength;
    const float cycles = time / period + m.phase;
    Vec3 axis = Math::Normalize(m.axis);
    if (axis == Vec3(0.0f)) axis = Vec3(0, 1, 0);
    switch (m.kind) {
        case MotionKind::Breathe: {
            const float s = m.amplitude * std::sin(kTwoPi * cycles);
            // The absolute value makes an axis and its opposite swell alike. With axis (0, 1, 0)
            // and s = 0.1 the scale is (0.95, 1.1, 0.95).
            const Vec3 along = glm::abs(axis);
            // Volume roughly kept: swelling along the axis thins the other two.
            pose.scale = Vec3(1.0f) + along * s - (Vec3(1.0f) - along) * (0.5f * s);
            break;
        }
        case MotionKind::Bob: {
            // A period is a stride: two footfalls, leaning to one side and then the other.
            const float wave = std::sin(kTwoPi * cycles);
            // At cycles 0.25 and 0.75 wave is 1 and -1: the same full rise, but opposite leans.
            pose.offset = axis * (m.amplitude * std::fabs(wave));
            pose.turn = Math::AngleAxis(m.angle * wave, Vec3(0, 0, 1));
            break;
        }
        case MotionKind::Shiver: {
            // The differing fixed coordinates read separate tracks of the noise, so the two
            // offsets and the turn do not move in step.
            const float nx = Math::PerlinNoise(cycles, 0.37f) - 0.5f;
            const float nz = Math::PerlinNoise(0.71f, cycles) - 0.5f;
            const float ny = Math::PerlinNoise(cycles, 5.3f) - 0.5f;
            pose.offset = Vec3(nx, 0, nz) * (2 * m.amplitude);
            pose.turn = Math::AngleAxis(2 * m.angle * ny, Vec3(0, 1, 0));
            break;
        }
        case MotionKind::Jump: {
            const float q = cycles - std::floor(cycles);
            // A parabola over each cycle: 0 at q = 0, 0.75 of the amplitude at q = 0.25, all of it
            // at 0.5.
            pose.offset = axis * (m.amplitude * 4 * q * (1 - q));
            break;
        }
        case MotionKind::Open: {
            // Uses time directly rather than cycles, so phase has no effect and the turn stays at
            // its end after one period.
            const float f = EaseValue(m.ease, Math::Clamp01(time / period));
            pose.turn = Math::AngleAxis(m.angle * f, axis);
            break;
        }
        case MotionKind::Pop: {
            const float f = m.from + (m.to - m.from) * EaseValue(m.ease, Math::Clamp01(time / period));
            pose.scale = Vec3(f);
            break;
        }
    }
    return pose;
}

}  // namespace orrin
