#include "Gameplay/Scripts/FollowCamera.h"

#include <cmath>

#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void FollowCamera::OnStart() {
    if (!target) return;
    GetNode()->SetPosition(target->Position() + offset);
    GetNode()->LookAt(target->Position() + lookOffset);
}

void FollowCamera::OnLateUpdate() {
    if (!target) return;
    const float k = 1.0f - std::exp(-sharpness * Time::unscaledDeltaTime);
    Node* n = GetNode();
    n->SetPosition(n->Position() + (target->Position() + offset - n->Position()) * k);
    n->LookAt(n->Position() - offset + lookOffset);
}
