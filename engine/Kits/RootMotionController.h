#pragma once
#include "Core/Component.h"
#include "Core/Math.h"

namespace orrin {

// On an animated model under a character: hands the motion the animation gave
// the model's root to the character, so steps in the animation move the
// character instead of carrying the model away from it.
class RootMotionController : public Behaviour {
public:
    const char* TypeName() const override { return "RootMotionController"; }

    // The world offset the model moved since the last call; the model is put
    // back where it rests under the character.
    Vec3 ConsumeDeltaPosition();
    // Likewise for its turn.
    Quat ConsumeDeltaRotation();

    void OnCreate() override;

private:
    Vec3 restPosition_{0.0f};
    Quat restRotation_{1, 0, 0, 0};
};

}  // namespace orrin
