/*
 * Turns keyframed clips into the joint matrices used for skinning. A caller starts from a full
 * pose such as the rest pose, wraps or clamps the clock with ClipTime, and lets SampleClip
 * overwrite the properties the clip animates. BlendPoses then mixes in further poses,
 * ModelMatrices chains the local transforms down the tree, and SkinMatrices combines the results
 * with the inverse bind matrices. No state is kept between calls: the caller owns the buffers, and
 * where two spans differ in length the shorter one sets the range. The tree passes rely on parents
 * standing before their children in the rig.
 */
#include "Animation/Clip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace orrin {

namespace {

// The Quat constructor takes w first, while keys store it last, so both conversions reorder the
// components.
Quat AsQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
Vec4 AsVec4(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

// Spherical-linear between two unit quaternions, the short way round.
Quat ClipSlerp(Quat a, Quat b, float t) {
    float d = glm::dot(a, b);
    // q and -q are the same rotation, so flipping one end when the dot product is negative picks
    // the shorter arc.
    if (d < 0) {
        b = -b;
        d = -d;
    }
    // Near-equal rotations make sin(theta) approach 0, and the division below would lose precision
    // or give NaN. Over so small an arc, a normalised straight line is practically the same curve.
    if (d > 0.9995f)
        return glm::normalize(
            Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    const float theta = std::acos(std::min(d, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

}  // namespace

// A linear search; with duplicate names the first node wins.
int Rig::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

int Rig::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

void Rig::RestPose(std::vector<NodePose>& out) const {
    out.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) out[i] = nodes[i].rest;
}

void Rig::MaskOf(std::span<const std::string> names, std::vector<uint8_t>& out,
                 std::vector<std::string>* missing) const {
    out.assign(nodes.size(), 0);
    for (const std::string& n : names) {
        const int i = FindNode(n);
        if (i < 0) {
            if (missing) missing->push_back(n);
            continue;
        }
        out[static_cast<size_t>(i)] = 1;
    }
    // Parents come first, so one pass carries a mark down every subtree.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent >= 0 && out[static_cast<size_t>(nodes[i].parent)]) out[i] = 1;
}

Vec4 SampleChannel(const ClipChannel& c, float time) {
    const size_t n = std::min(c.times.size(), c.values.size());
    // A channel without keys gives the neutral value of its property: no rotation, unit scale or
    // zero position.
    if (n == 0)
        return c.path == ClipPath::Rotation ? Vec4(0, 0, 0, 1)
                                            : Vec4(c.path == ClipPath::Scale ? 1.0f : 0.0f);
    if (n == 1 || time <= c.times[0]) return c.values[0];
    // These two early returns leave `time` strictly between the first and last key, so k and k + 1
    // below are both valid indices.
    if (time >= c.times[n - 1]) return c.values[n - 1];
    // The key at or before `time`.
    const size_t k =
        static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.begin() + static_cast<long>(n), time) -
                            c.times.begin()) -
        1;
    if (c.interpolation == ClipInterpolation::Step) return c.values[k];
    const float span = c.times[k + 1] - c.times[k];
    // With keys at 1 s and 3 s, time 1.5 gives t = 0.5 / 2 = 0.25.
    const float t = span > 0 ? (time - c.times[k]) / span : 0.0f;
    if (c.path == ClipPath::Rotation)
        return AsVec4(ClipSlerp(AsQuat(c.values[k]), AsQuat(c.values[k + 1]), t));
    return c.values[k] + (c.values[k + 1] - c.values[k]) * t;
}

float ClipTime(const AnimationClip& clip, float time, bool loop) {
    // Also keeps fmod from dividing by zero, which would give NaN.
    if (clip.duration <= 0) return 0;
    if (!loop) return std::clamp(time, 0.0f, clip.duration);
    float t = std::fmod(time, clip.duration);
    // fmod keeps the sign of its first argument: in a 2 s clip, time -0.5 stays -0.5 and becomes
    // 1.5 here. A time of exactly 2 wraps to 0, the start of the clip.
    if (t < 0) t += clip.duration;
    return t;
}

void SampleClip(const AnimationClip& clip, float time, std::span<NodePose> pose) {
    for (const ClipChannel& c : clip.channels) {
        // A channel may name a node outside the pose; it is skipped so that nothing is written
        // past the span.
        if (c.node < 0 || static_cast<size_t>(c.node) >= pose.size()) continue;
        NodePose& p = pose[static_cast<size_t>(c.node)];
        const Vec4 v = SampleChannel(c, time);
        switch (c.path) {
            case ClipPath::Position:
                p.position = Vec3(v);
                break;
            case ClipPath::Rotation:
                // Stepped and end keys come back exactly as stored, so the length is restored
                // here; PoseMatrix needs a unit quaternion.
                p.rotation = glm::normalize(AsQuat(v));
                break;
            case ClipPath::Scale:
                p.scale = Vec3(v);
                break;
        }
    }
}

// The fallback covers only a clip with no position channel for the root; a channel that exists but
// has no keys yields zero.
Vec3 SampleRootPosition(const AnimationClip& clip, int root, float time, const Vec3& fallback) {
    for (const ClipChannel& c : clip.channels)
        if (c.node == root && c.path == ClipPath::Position) return Vec3(SampleChannel(c, time));
    return fallback;
}

Quat BlendRotation(const Quat& a, const Quat& b, float t) {
    const float sign = glm::dot(a, b) < 0 ? -1.0f : 1.0f;
    const Quat q(a.w + (sign * b.w - a.w) * t, a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                 a.z + (sign * b.z - a.z) * t);
    const float len = glm::length(q);
    // Inputs that nearly cancel or are zero have no direction to normalise, so `a` is kept.
    return len > 1e-6f ? q / len : a;
}

void BlendPoses(std::span<NodePose> pose, std::span<const NodePose> other, float weight,
                std::span<const uint8_t> mask) {
    if (weight <= 0) return;
    const size_t n = std::min(pose.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        // Nodes beyond the end of a non-empty mask count as unmarked and keep their pose.
        if (!mask.empty() && (i >= mask.size() || !mask[i])) continue;
        NodePose& p = pose[i];
        const NodePose& o = other[i];
        // Full weight copies exactly, and weights above 1 do not overshoot the other pose.
        if (weight >= 1) {
            p = o;
            continue;
        }
        p.position += (o.position - p.position) * weight;
        p.rotation = BlendRotation(p.rotation, o.rotation, weight);
        p.scale += (o.scale - p.scale) * weight;
    }
}

Mat4 PoseMatrix(const NodePose& p) {
    // Rotation by columns (as mat4_cast), scaled, then the translation.
    const float x = p.rotation.x, y = p.rotation.y, z = p.rotation.z, w = p.rotation.w;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x,
                wy = w * y, wz = w * z;
    Mat4 m;
    // Scaling whole columns applies the scale before the rotation, along the node's own axes. The
    // terms assume a unit quaternion.
    m[0] = Vec4(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0) * p.scale.x;
    m[1] = Vec4(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0) * p.scale.y;
    m[2] = Vec4(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0) * p.scale.z;
    m[3] = Vec4(p.position, 1.0f);
    return m;
}

namespace {

// a * b for transforms whose bottom row is 0 0 0 1, on plain floats: the
// general 4 x 4 product costs several times as much, and this runs for every
// node of every character each frame.
void AffineProduct(const Mat4& a, const Mat4& b, Mat4& out) {
    // Matrices are stored by column, so column c starts at float c * 4. `out` must not be `a`,
    // whose columns are still read after the first one is written.
    const float* A = &a[0][0];
    const float* B = &b[0][0];
    float* O = &out[0][0];
    for (int c = 0; c < 4; ++c) {
        const float b0 = B[c * 4], b1 = B[c * 4 + 1], b2 = B[c * 4 + 2];
        // The bottom row of `b`: only the last column has a 1 there, so only it picks up the
        // translation of `a`.
        const float t = c == 3 ? 1.0f : 0.0f;
        for (int r = 0; r < 3; ++r) O[c * 4 + r] = A[r] * b0 + A[4 + r] * b1 + A[8 + r] * b2 + A[12 + r] * t;
        O[c * 4 + 3] = t;
    }
}

}  // namespace

void ModelMatrices(const Rig& rig, std::span<const NodePose> pose, std::span<Mat4> out) {
    const size_t n = std::min({rig.nodes.size(), pose.size(), out.size()});
    for (size_t i = 0; i < n; ++i) {
        // The parent's matrix must already be final, which holds because its index is lower than
        // i.
        const int parent = rig.nodes[i].parent;
        const Mat4 local = PoseMatrix(pose[i]);
        if (parent >= 0)
            AffineProduct(out[static_cast<size_t>(parent)], local, out[i]);
        else
            out[i] = local;
    }
}

JointRows ToRows(const Mat4& m) {
    JointRows r;
    // m[c][k] is column c, row k, so each row gathers one element from every column. The fourth
    // row is dropped, being 0 0 0 1 for these transforms.
    for (int k = 0; k < 3; ++k) r.row[k] = Vec4(m[0][k], m[1][k], m[2][k], m[3][k]);
    return r;
}

Mat4 FromRows(const JointRows& r) {
    // Starting from identity supplies the bottom row that JointRows does not store.
    Mat4 m(1.0f);
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 4; ++c) m[c][k] = r.row[k][c];
    return m;
}

// The inverse bind matrix takes a vertex into the joint's space, and the joint's model matrix
// carries it to the current pose. A joint index outside `model` is treated as having an identity
// model matrix.
void SkinMatrices(std::span<const Mat4> model, std::span<const int> joints, std::span<const Mat4> inverseBind,
                  std::span<JointRows> out) {
    const size_t n = std::min({joints.size(), inverseBind.size(), out.size()});
    Mat4 m;
    for (size_t j = 0; j < n; ++j) {
        const int node = joints[j];
        if (node >= 0 && static_cast<size_t>(node) < model.size())
            AffineProduct(model[static_cast<size_t>(node)], inverseBind[j], m);
        else
            m = inverseBind[j];
        out[j] = ToRows(m);
    }
}

}  // namespace orrin
