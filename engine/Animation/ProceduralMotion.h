#pragma once
#include "Animation/AnimatorController.h"
#include "Core/Math.h"

namespace orrin {

// The pose change a motion gives its node `time` seconds into its state:
// an offset to add to the local position, a turn to apply after the local
// rotation and a factor for the local scale.
struct MotionPose {
    Vec3 offset{0.0f};
    Quat turn{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

MotionPose EvaluateMotion(const AnimatorMotion& motion, float time, float stateLength);

}  // namespace orrin
