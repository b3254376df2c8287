#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Animation/Clip.h"

namespace orrin::test {
namespace {

Vec4 Q(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}
Quat AboutY(float degrees) {
    return Math::AngleAxis(degrees, Vec3(0, 1, 0));
}

ClipChannel Positions(ClipInterpolation interp) {
    ClipChannel c;
    c.path = ClipPath::Position;
    c.interpolation = interp;
    c.times = {0, 1, 3};
    c.values = {Vec4(0, 0, 0, 0), Vec4(2, 0, 0, 0), Vec4(2, 4, 0, 0)};
    return c;
}

struct SampleCase {
    const char* name;
    ClipInterpolation interp;
    float time;
    Vec3 expected;
};

class PositionSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(PositionSampling, AtKeysBetweenThemAndBeyond) {
    const SampleCase& c = GetParam();
    const Vec4 v = SampleChannel(Positions(c.interp), c.time);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.name;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PositionSampling,
    ::testing::Values(SampleCase{"LinearFirstKey", ClipInterpolation::Linear, 0, {0, 0, 0}},
                      SampleCase{"LinearMiddleKey", ClipInterpolation::Linear, 1, {2, 0, 0}},
                      SampleCase{"LinearLastKey", ClipInterpolation::Linear, 3, {2, 4, 0}},
                      SampleCase{
                          "LinearQuarterIntoTheFirstSpan", ClipInterpolation::Linear, 0.25f, {0.5f, 0, 0}},
                      // The second span is two seconds long: 0.5 s into it is a quarter.
                      SampleCase{"LinearIntoTheLongerSpan", ClipInterpolation::Linear, 1.5f, {2, 1, 0}},
                      SampleCase{"LinearBeforeTheFirstKey", ClipInterpolation::Linear, -1, {0, 0, 0}},
                      SampleCase{"LinearAfterTheLastKey", ClipInterpolation::Linear, 9, {2, 4, 0}},
                      SampleCase{"StepHoldsUntilTheNextKey", ClipInterpolation::Step, 0.99f, {0, 0, 0}},
                      SampleCase{"StepAtAKey", ClipInterpolation::Step, 1, {2, 0, 0}},
                      SampleCase{"StepInTheLastSpan", ClipInterpolation::Step, 2.9f, {2, 0, 0}},
                      SampleCase{"StepAfterTheLastKey", ClipInterpolation::Step, 3.5f, {2, 4, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rotations go along the sphere at an even angular speed and the short way
// round, whichever sign the file gave a key.
TEST(RotationSampling, SphericalLinearAndTheShortWayRound) {
    ClipChannel c;
    c.path = ClipPath::Rotation;
    c.times = {0, 1};
    c.values = {Q(AboutY(0)), Q(AboutY(120))};
    struct Case {
        float time, degrees;
    };
    for (const Case& k : {Case{0, 0}, Case{0.25f, 30}, Case{0.5f, 60}, Case{0.75f, 90}, Case{1, 120}}) {
        const Vec4 v = SampleChannel(c, k.time);
        const Quat q(v.w, v.x, v.y, v.z);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << k.time;
        EXPECT_NEAR(Math::Angle(q, AboutY(k.degrees)), 0.0f, 0.05f) << k.time;
    }
    // The same end turn written with every sign flipped: still 60 degrees at half time, not the long way.
    c.values[1] = -c.values[1];
    const Vec4 v = SampleChannel(c, 0.5f);
    EXPECT_NEAR(Math::Angle(Quat(v.w, v.x, v.y, v.z), AboutY(60)), 0.0f, 0.05f);

    c.interpolation = ClipInterpolation::Step;
    const Vec4 s = SampleChannel(c, 0.9f);
    EXPECT_NEAR(Math::Angle(Quat(s.w, s.x, s.y, s.z), AboutY(0)), 0.0f, 0.05f);
}

TEST(ClipTime, LoopsWrapAndOneShotsHold) {
    AnimationClip clip;
    clip.duration = 2;
    struct Case {
        float time;
        bool loop;
        float expected;
    };
    for (const Case& c :
         {Case{0.5f, true, 0.5f}, Case{2.5f, true, 0.5f}, Case{7, true, 1}, Case{-0.5f, true, 1.5f},
          Case{2.5f, false, 2}, Case{-1, false, 0}, Case{1.25f, false, 1.25f}})
        EXPECT_NEAR(ClipTime(clip, c.time, c.loop), c.expected, 1e-5f)
            << c.time << (c.loop ? " looping" : "");
    clip.duration = 0;
    EXPECT_EQ(ClipTime(clip, 3, true), 0.0f);
}

TEST(ClipSample, WritesOnlyTheNodesItAnimates) {
    AnimationClip clip;
    clip.duration = 1;
    ClipChannel move = Positions(ClipInterpolation::Linear);
    move.node = 1;
    ClipChannel scale;
    scale.node = 1;
    scale.path = ClipPath::Scale;
    scale.times = {0, 1};
    scale.values = {Vec4(1, 1, 1, 0), Vec4(3, 3, 3, 0)};
    ClipChannel stray = move;
    stray.node = 7;  // no such node: left out, not written past the pose
    clip.channels = {move, scale, stray};
    std::vector<NodePose> pose(2);
    pose[0].position = Vec3(9, 9, 9);
    SampleClip(clip, 0.5f, pose);
    EXPECT_EQ(pose[0].position, Vec3(9, 9, 9));
    EXPECT_EQ(pose[1].position, Vec3(1, 0, 0));
    EXPECT_EQ(pose[1].scale, Vec3(2));
}

// A cross-fade at weight w is w of the way from one pose to the other, for
// positions, scales and rotations; a mask keeps the fade to its nodes.
TEST(BlendPoses, WeightsAndMasks) {
    std::vector<NodePose> from(3), to(3);
    for (NodePose& p : to) {
        p.position = Vec3(4, 0, 0);
        p.rotation = AboutY(90);
        p.scale = Vec3(2);
    }
    struct Case {
        float weight;
        float x, degrees, scale;
    };
    for (const Case& c :
         {Case{0, 0, 0, 1}, Case{0.25f, 1, 22.5f, 1.25f}, Case{0.5f, 2, 45, 1.5f}, Case{1, 4, 90, 2}}) {
        std::vector<NodePose> pose = from;
        BlendPoses(pose, to, c.weight);
        for (const NodePose& p : pose) {
            EXPECT_NEAR(p.position.x, c.x, 1e-5f) << c.weight;
            // Normalised-linear: within a degree of the even turn over a quarter circle.
            EXPECT_NEAR(Math::Angle(p.rotation, AboutY(c.degrees)), 0.0f, 1.0f) << c.weight;
            EXPECT_NEAR(p.scale.x, c.scale, 1e-5f) << c.weight;
        }
    }
    std::vector<NodePose> pose = from;
    const std::vector<uint8_t> mask = {0, 1, 0};
    BlendPoses(pose, to, 1, mask);
    EXPECT_EQ(pose[0].position.x, 0.0f);
    EXPECT_EQ(pose[1].position.x, 4.0f);
    EXPECT_EQ(pose[2].position.x, 0.0f);
    // Opposite signs of one rotation blend to that rotation, not through a full turn.
    std::vector<NodePose> a(1), b(1);
    a[0].rotation = AboutY(30);
    b[0].rotation = -AboutY(30);
    BlendPoses(a, b, 0.5f);
    EXPECT_NEAR(Math::Angle(a[0].rotation, AboutY(30)), 0.0f, 0.05f);
}

TEST(RigMask, MarksTheNamedNodesAndTheirSubtrees) {
    Rig rig;
    // Hips ─ Spine ─ Chest ─ Arm;  Hips ─ Leg
    rig.nodes = {{"Hips", -1, {}}, {"Spine", 0, {}}, {"Leg", 0, {}}, {"Chest", 1, {}}, {"Arm", 3, {}}};
    std::vector<uint8_t> mask;
    std::vector<std::string> missing;
    const std::vector<std::string> names = {"Spine", "Tail"};
    rig.MaskOf(names, mask, &missing);
    EXPECT_EQ(mask, (std::vector<uint8_t>{0, 1, 0, 1, 1}));
    EXPECT_EQ(missing, (std::vector<std::string>{"Tail"}));
}

TEST(SkinMatrices, JointMatrixIsTheJointTimesItsInverseBind) {
    Rig rig;
    rig.nodes = {{"Root", -1, {Vec3(0, 1, 0), Quat(1, 0, 0, 0), Vec3(1)}},
                 {"Arm", 0, {Vec3(1, 0, 0), AboutY(90), Vec3(2)}}};
    std::vector<NodePose> pose = {rig.nodes[0].rest, rig.nodes[1].rest};
    std::vector<Mat4> model(2);
    ModelMatrices(rig, pose, model);
    // The arm's origin sits at the root's plus its offset.
    EXPECT_EQ(Vec3(model[1][3]), Vec3(1, 1, 0));
    // Bound where it rests: the identity, whatever the rest pose.
    std::vector<Mat4> inverseBind = {glm::inverse(model[0]), glm::inverse(model[1])};
    std::vector<int> joints = {0, 1};
    std::vector<JointRows> rows(2);
    SkinMatrices(model, joints, inverseBind, rows);
    for (const JointRows& r : rows) {
        const Mat4 m = FromRows(r);
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(m[c][k], c == k ? 1.0f : 0.0f, 1e-5f);
    }
    // Raise the root by 2: both joints carry their vertices up by 2.
    pose[0].position.y = 3;
    ModelMatrices(rig, pose, model);
    SkinMatrices(model, joints, inverseBind, rows);
    const Vec3 onArm = Vec3(FromRows(rows[1]) * Vec4(1.5f, 1, 0.25f, 1));
    EXPECT_NEAR(onArm.x, 1.5f, 1e-5f);
    EXPECT_NEAR(onArm.y, 3.0f, 1e-5f);
    EXPECT_NEAR(onArm.z, 0.25f, 1e-5f);
}

}  // namespace
}  // namespace orrin::test
