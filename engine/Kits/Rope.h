#pragma once
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

// The hose: a verlet rope from an anchor (the hydrant) to an attachment (the
// player's tank). It lies on the ground with whatever slack it has; once the
// attachment is farther from the anchor than the rest length, a soft leash
// pulls the attachment's body back, so the rest length is how far it reaches.
// Simulated in the physics step, before the bodies move.
class Rope : public Behaviour {
public:
    static constexpr int kMaxSegments = 256;

    Ref<Node> anchor;
    Ref<Node> attachment;
    float restLength = 10.0f;
    float segmentLength = 0.5f;  // spacing of the simulated points
    float radius = 0.08f;        // of the tube drawn along the points
    float groundHeight = 0.0f;   // the rope never sinks below this plus its radius
    float gravityScale = 1.0f;
    int iterations = 12;
    float damping = 0.98f;          // share of its motion a point keeps per step
    float leashStiffness = 200.0f;  // pull per unit of stretch, per second squared
    float leashDamping = 28.0f;     // against the speed away from the anchor, per second
    float maxStretch = 1.0f;        // beyond rest length + this, moving away is stopped dead
    // Share of the correction applied where a segment is shorter than its
    // rest length. 1 holds the rope at its length even when it is slack; a
    // small share lets a slack hose sag and lie down instead of buckling up.
    float compressionStiffness = 1.0f;

    const char* TypeName() const override { return "Rope"; }
    float RestLength() const { return restLength; }
    // Changes the rest length, adding or removing points at `mu` along the
    // rope (0 is the anchor end, where a hose comes off its reel).
    void SetRestLength(float length, float mu = 0.0f);
    // World positions from the anchor to the attachment, for the tube mesh.
    const std::vector<Vec3>& Points() const { return points_; }
    // How far the attachment is beyond the rest length (negative: slack).
    float Stretch() const;

    static void Describe(TypeBuilder<Rope>& b);

    void OnCreate() override;
    void OnFixedUpdate() override;

private:
    int SegmentsFor(float length) const;
    bool Ends(Vec3& from, Vec3& to);
    void Lay(const Vec3& from, const Vec3& to);
    void Leash(const Vec3& from, const Vec3& to);
    void Simulate(const Vec3& from, const Vec3& to, float dt);

    std::vector<Vec3> points_;
    std::vector<Vec3> previous_;
    bool laid_ = false;
    bool warned_ = false;
};

}  // namespace orrin
