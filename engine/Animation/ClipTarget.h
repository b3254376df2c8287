#pragma once
#include <span>

#include "Animation/Clip.h"

namespace orrin {

class Node;

// What an Animator plays its states' clips on: a model with a rig (the
// ModelRenderer). The animator finds the first one on its node or below.
class ClipTarget {
public:
    // The rig, or null while there is none (no model, or no window: the
    // headless game poses nothing).
    virtual const Rig* TargetRig() const = 0;
    // The pose to write this frame, one entry per rig node, in the rig's order.
    virtual std::span<NodePose> EditPose() = 0;
    // Called once the animator has written the frame's pose.
    virtual void PoseWritten() = 0;
    // Where root motion goes: the node the model hangs from.
    virtual Node* TargetNode() const = 0;

protected:
    ~ClipTarget() = default;
};

}  // namespace orrin
