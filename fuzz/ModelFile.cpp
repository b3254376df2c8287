// Model files (assets/Models/*.glb), read with the glTF loader.
#include <cmath>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "Model/ModelAsset.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    auto model = ModelAsset::FromBytes(std::span<const uint8_t>(data, size), "Fuzzed.glb", error);
    if (!model) {
        FUZZ_CHECK(!error.empty(), "a refused model without a reason");
        FUZZ_CHECK(error.find('\n') == std::string::npos, "a reason of more than one line");
        return 0;
    }
    // What the loader accepts, the renderer and the animator can use as it is.
    const Rig& rig = model->rig;
    // Parents come before their children, so one forward pass can build on finished parents. Node
    // 0 can only have a negative parent, meaning none; node 3 may have 0, 1 or 2.
    for (size_t i = 0; i < rig.nodes.size(); ++i)
        FUZZ_CHECK(rig.nodes[i].parent < static_cast<int>(i), "a node before its parent");
    for (const ModelSkin& s : model->skins) {
        FUZZ_CHECK(!s.joints.empty() && s.joints.size() <= static_cast<size_t>(kModelMaxJoints),
                   "a skin's joints");
        // The two lists run in parallel, one matrix for each joint.
        FUZZ_CHECK(s.inverseBind.size() == s.joints.size(), "an inverse bind matrix missing");
        for (int j : s.joints)
            FUZZ_CHECK(j >= 0 && static_cast<size_t>(j) < rig.nodes.size(), "a joint off the rig");
    }
    for (const ModelPart& p : model->parts) {
        const Mesh& m = *p.mesh;
        FUZZ_CHECK(p.node >= 0 && static_cast<size_t>(p.node) < rig.nodes.size(), "a part off the rig");
        FUZZ_CHECK(m.Validate().empty(), "a mesh the renderer refuses");
        // A negative material index passes here; only one past the end of the list is refused.
        FUZZ_CHECK(p.material < static_cast<int>(model->materials.size()), "a material that is not there");
        // A negative skin marks a part without one, so the joint checks below do not apply to it.
        if (p.skin < 0) continue;
        FUZZ_CHECK(static_cast<size_t>(p.skin) < model->skins.size(), "a skin that is not there");
        const size_t joints = model->skins[static_cast<size_t>(p.skin)].joints.size();
        FUZZ_CHECK(m.Joints().size() == m.Vertices().size(), "joints for some vertices only");
        // A vertex has four joint slots, each an index into the skin's joint list and not into the
        // rig. With 20 joints, index 20 is accepted only if its weight is 0, since an unused slot
        // may hold any number.
        for (size_t v = 0; v < m.Joints().size(); ++v)
            for (int k = 0; k < 4; ++k)
                FUZZ_CHECK(m.Weights()[v][k] == 0 || m.Joints()[v][k] < joints,
                           "a weight on a joint past the skin");
    }
    // Every clip samples to finite poses.
    std::vector<NodePose> pose;
    std::vector<Mat4> matrices(rig.nodes.size());
    for (const AnimationClip& clip : rig.clips) {
        // Times and values pair up by index, and a channel needs at least one key for there to be
        // something to sample.
        for (const ClipChannel& c : clip.channels)
            FUZZ_CHECK(c.node >= 0 && static_cast<size_t>(c.node) < rig.nodes.size() &&
                           c.times.size() == c.values.size() && !c.times.empty(),
                       "a channel off the rig or without keys");
        // The pose buffer is shared by all clips, so it is put back to rest first; otherwise nodes
        // that this clip does not move could carry over the last clip's values.
        rig.RestPose(pose);
        // A point inside the clip: one of 2 seconds is asked for at 0.74.
        SampleClip(clip, ClipTime(clip, clip.duration * 0.37f, true), pose);
        ModelMatrices(rig, pose, matrices);
        for (const NodePose& p : pose)
            FUZZ_CHECK(std::isfinite(p.rotation.w) && std::isfinite(p.position.x),
                       "a pose that is not finite");
    }
    return 0;
}
