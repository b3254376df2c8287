/*
 * Checks the shapes that EvaluateMotion gives for a motion, a time and a state length, with no
 * node or animator involved. A table of poses pins down the offset, scale and turn at telling
 * moments of a cycle. Two further tests sample a whole pop and a long shiver, where the course of
 * the motion matters more than one pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Animation/ProceduralMotion.h"

namespace orrin {
namespace {

// Period and ease keep the defaults of AnimatorMotion; Lid and PopIn change them afterwards.
AnimatorMotion Motion(MotionKind kind, float amplitude, float angle = 0, Vec3 axis = Vec3(0, 1, 0)) {
    AnimatorMotion m;
    m.kind = kind;
    m.amplitude = amplitude;
    m.angle = angle;
    m.axis = axis;
    return m;
}

// The angle comes out without a direction: the lid's turn of -110 degrees reads as 110, so the
// table lists positive turns.
float TurnDegrees(const Quat& q) { return glm::degrees(glm::angle(q)); }

struct PoseCase {
    const char* name;
    AnimatorMotion motion;
    float time;  // in a state of length 1
    Vec3 offset;
    Vec3 scale;
    float turnDegrees;
};

// Names the case in a failure message instead of dumping the bytes of the struct.
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class MotionPoses : public ::testing::TestWithParam<PoseCase> {};

TEST_P(MotionPoses, HaveTheirShapeAtKeyMoments) {
    const PoseCase& c = GetParam();
    const MotionPose p = EvaluateMotion(c.motion, c.time, 1);
    // The distance compares all three components against one tolerance.
    EXPECT_NEAR(glm::distance(p.offset, c.offset), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(p.scale, c.scale), 0, 1e-4f);
    EXPECT_NEAR(TurnDegrees(p.turn), c.turnDegrees, 1e-2f);
}

// Linear ease makes the half-way value easy to state: 55 of 110 degrees at 0.5.
AnimatorMotion Lid() {
    AnimatorMotion m = Motion(MotionKind::Open, 0, -110, Vec3(1, 0, 0));
    m.ease = Ease::Linear;
    return m;
}
// The pop takes its 0.5 period, not the state's length of 1, so at 0.6 it is already done.
AnimatorMotion PopIn() {
    AnimatorMotion m = Motion(MotionKind::Pop, 0);
    m.period = 0.5f;
    return m;
}

// Breathing by 0.1 gives 1.1 along the axis and 0.95 across it, half the amplitude the other way.
// Bob peaks twice in a cycle, at 0.25 and 0.75, while jump peaks once.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MotionPoses,
    ::testing::Values(
        // breathing: swells along its axis a quarter in, thins across it
        PoseCase{"BreatheIn", Motion(MotionKind::Breathe, 0.1f), 0.25f, Vec3(0), Vec3(0.95f, 1.1f, 0.95f), 0},
        PoseCase{"BreatheOut", Motion(MotionKind::Breathe, 0.1f), 0.75f, Vec3(0), Vec3(1.05f, 0.9f, 1.05f), 0},
        // a stride: up and leaning at each quarter, down at each footfall
        PoseCase{"BobStep", Motion(MotionKind::Bob, 0.2f, 4), 0.25f, Vec3(0, 0.2f, 0), Vec3(1), 4},
        PoseCase{"BobOtherStep", Motion(MotionKind::Bob, 0.2f, 4), 0.75f, Vec3(0, 0.2f, 0), Vec3(1), 4},
        PoseCase{"BobFootfall", Motion(MotionKind::Bob, 0.2f, 4), 0.5f, Vec3(0), Vec3(1), 0},
        // a jump: the top half way, back on the ground at the end of the cycle
        PoseCase{"JumpTop", Motion(MotionKind::Jump, 0.5f), 0.5f, Vec3(0, 0.5f, 0), Vec3(1), 0},
        PoseCase{"JumpLanded", Motion(MotionKind::Jump, 0.5f), 1.0f, Vec3(0), Vec3(1), 0},
        // one-shots hold at their end
        PoseCase{"LidHalfOpen", Lid(), 0.5f, Vec3(0), Vec3(1), 55},
        PoseCase{"LidStaysOpen", Lid(), 3.0f, Vec3(0), Vec3(1), 110},
        PoseCase{"PopStart", PopIn(), 0.0f, Vec3(0), Vec3(0), 0},
        PoseCase{"PopDone", PopIn(), 0.6f, Vec3(0), Vec3(1), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MotionPoses, ABackEasedPopOvershootsBeforeSettling) {
    AnimatorMotion m = Motion(MotionKind::Pop, 0);  // OutBack by default
    float peak = 0;
    // Adding 0.01 repeatedly gathers rounding error and may miss exactly 1, so the resting scale
    // is checked by a call of its own below.
    for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, EvaluateMotion(m, t, 1).scale.x);
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(EvaluateMotion(m, 1, 1).scale.x, 1);
}

TEST(MotionPoses, AShiverStaysWithinItsAmplitudeAndKeepsMoving) {
    AnimatorMotion m = Motion(MotionKind::Shiver, 0.03f, 4);
    m.period = 0.08f;
    Vec3 previous = EvaluateMotion(m, 0, 1).offset;
    int moved = 0;
    // 200 frames are about 3.3 s, some 41 periods and well past the state's length of 1. Each
    // frame advances about a fifth of a period, so the offset should change visibly.
    for (int i = 1; i <= 200; ++i) {
        const MotionPose p = EvaluateMotion(m, i / 60.0f, 1);
        EXPECT_LE(std::fabs(p.offset.x), 0.03f + 1e-5f);
        EXPECT_LE(std::fabs(p.offset.z), 0.03f + 1e-5f);
        EXPECT_EQ(p.offset.y, 0);
        EXPECT_LE(TurnDegrees(p.turn), 4.01f);
        if (glm::distance(p.offset, previous) > 1e-4f) ++moved;
        previous = p.offset;
    }
    // Not all 200 steps need to count, since two neighbouring samples can happen to lie close
    // together.
    EXPECT_GT(moved, 150);
}

}  // namespace
}  // namespace orrin
