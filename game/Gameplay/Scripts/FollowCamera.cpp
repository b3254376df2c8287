#include "Gameplay/Scripts/FollowCamera.h"

#include <cmath>

#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void FollowCamera::OnLateUpdate() {
    if (!target) return;
    // The first frame places the camera outright, after every start of the
    // frame (a level's settings may have put the camera elsewhere), so the
    // level opens on the firefighter rather than gliding to it.
    if (!placed_) {
        placed_ = true;
        GetNode()->SetPosition(target->Position() + offset);
        GetNode()->LookAt(target->Position() + lookOffset);
        return;
    }
    const float k = 1.0f - std::exp(-sharpness * Time::unscaledDeltaTime);
    Node* n = GetNode();
    n->SetPosition(n->Position() + (target->Position() + offset - n->Position()) * k);
    n->LookAt(n->Position() - offset + lookOffset);
}
