#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Math.h"

namespace orrin {

// A node's local transform as an animation sees it.
struct NodePose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

enum class ClipPath : uint8_t { Position, Rotation, Scale };
// Linear is spherical-linear for rotations.
enum class ClipInterpolation : uint8_t { Linear, Step };

// One animated property of one node: keys at ascending times, values as
// (x, y, z, 0) or, for rotations, a unit quaternion (x, y, z, w).
struct ClipChannel {
    int node = 0;
    ClipPath path = ClipPath::Position;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<float> times;
    std::vector<Vec4> values;
};

struct AnimationClip {
    std::string name;
    float duration = 0;  // the last key's time
    std::vector<ClipChannel> channels;
};

struct RigNode {
    std::string name;
    int parent = -1;  // always before the node itself
    NodePose rest;
};

// The node tree of a model with the clips that move it.
struct Rig {
    std::vector<RigNode> nodes;
    std::vector<AnimationClip> clips;
    // The node whose horizontal travel a clip keeps in place or hands over as
    // root motion (the top joint of the first skin); -1 when there is none.
    int root = -1;

    int FindNode(std::string_view name) const;
    int FindClip(std::string_view name) const;
    // Fills `out` (resized to the node count) with the rest pose.
    void RestPose(std::vector<NodePose>& out) const;
    // Marks (1) every node in the subtrees of the named nodes; names the rig
    // does not have are left out and returned in `missing` when given.
    void MaskOf(std::span<const std::string> names, std::vector<uint8_t>& out,
                std::vector<std::string>* missing = nullptr) const;
};

// The value of a channel at `time`, clamped to its first and last key.
Vec4 SampleChannel(const ClipChannel& channel, float time);
// Wraps a time into the clip for looping playback, or clamps it.
float ClipTime(const AnimationClip& clip, float time, bool loop);
// Writes the clip's channels at `time` (already wrapped) into `pose`;
// nodes the clip does not animate keep what `pose` held.
void SampleClip(const AnimationClip& clip, float time, std::span<NodePose> pose);
// The root's position in the clip at `time` (wrapped), or `fallback` when
// the clip does not move it.
Vec3 SampleRootPosition(const AnimationClip& clip, int root, float time, const Vec3& fallback);

// Shortest-path blend of two rotations (normalised linear: smooth enough for
// cross-fades, and it never turns the long way round).
Quat BlendRotation(const Quat& a, const Quat& b, float t);
// pose[i] = blend(pose[i], other[i], weight) for the nodes in `mask` (all
// of them when the mask is empty).
void BlendPoses(std::span<NodePose> pose, std::span<const NodePose> other, float weight,
                std::span<const uint8_t> mask = {});

Mat4 PoseMatrix(const NodePose& p);
// Model-space matrices of every node from local poses (parents first).
void ModelMatrices(const Rig& rig, std::span<const NodePose> pose, std::span<Mat4> out);

// A joint's skinning matrix packed as the top three rows of a 4 x 4 matrix,
// the way the skinning shader reads it.
struct JointRows {
    Vec4 row[3];
};
// out[j] = model[joints[j]] * inverseBind[j] for each joint of a skin.
void SkinMatrices(std::span<const Mat4> model, std::span<const int> joints, std::span<const Mat4> inverseBind,
                  std::span<JointRows> out);
JointRows ToRows(const Mat4& m);
Mat4 FromRows(const JointRows& r);

}  // namespace orrin
