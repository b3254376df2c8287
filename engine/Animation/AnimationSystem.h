#pragma once
#include <cstddef>
#include <vector>

#include "Runtime/Engine.h"

namespace orrin {

class Animator;

// Steps every enabled animator once a frame, after OnLateUpdate, so the
// parameters set during the frame's updates show in the same frame.
class AnimationSystem : public EngineSystem {
public:
    AnimationSystem() { animators_.reserve(32); }
    void LateUpdate(float dt) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    int Count() const;

private:
    std::vector<Animator*> animators_;  // enabled ones, in the order they were enabled
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace orrin
