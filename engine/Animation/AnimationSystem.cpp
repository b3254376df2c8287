#include "Animation/AnimationSystem.h"

#include <algorithm>

#include "Animation/Animator.h"
#include "Core/Time.h"

namespace orrin {

void AnimationSystem::LateUpdate(float dt) {
    stepping_ = true;
    // Animation events run game code, which may enable or disable animators:
    // new ones wait for the next frame, removed ones leave a hole.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) a->Advance(a->unscaledTime ? Time::unscaledDeltaTime : dt);
    stepping_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}

void AnimationSystem::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    if (stepping_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

int AnimationSystem::Count() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

}  // namespace orrin
