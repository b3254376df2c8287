#include "Gameplay/Scripts/FollowCamera.h"

#include <cmath>

#include "Core/Node.h"
#include "Core/Time.h"
#include "Gameplay/Scripts/Gameplay.h"

using namespace orrin;

float FollowCamera::EaseWeight(float t, float easeTime) {
    if (t <= 0) return 0;
    if (easeTime <= 0 || t >= easeTime) return 1;
    const float x = t / easeTime;
    return x * x * (3 - 2 * x);
}

void FollowCamera::OnLateUpdate() {
    if (!target) return;
    // Play is the level's, not the camera's: without a level controller
    // (tools, tests) the camera follows at once.
    const Gameplay* g = Gameplay::Instance;
    const bool play = !g || g->State == GameState::Play || g->State == GameState::End;
    if (play && !playing_) {
        playing_ = true;
        // A level that opens in play (no warm-up seen) skips the ease.
        playClock_ = placed_ ? 0.0f : easeTime;
    }
    if (playing_) playClock_ += Time::unscaledDeltaTime;
    weight_ = playing_ ? EaseWeight(playClock_, easeTime) : 0.0f;
    const Vec3 off = warmUpOffset + (offset - warmUpOffset) * weight_;
    const Vec3 look = warmUpLookOffset + (lookOffset - warmUpLookOffset) * weight_;
    // The first frame places the camera outright, after every start of the
    // frame (a level's settings may have put the camera elsewhere), so the
    // level opens on the firefighter rather than gliding to it.
    Node* n = GetNode();
    if (!placed_) {
        placed_ = true;
        n->SetPosition(target->Position() + off);
        n->LookAt(target->Position() + look);
        return;
    }
    const float k = 1.0f - std::exp(-sharpness * Time::unscaledDeltaTime);
    n->SetPosition(n->Position() + (target->Position() + off - n->Position()) * k);
    n->LookAt(n->Position() - off + look);
}
