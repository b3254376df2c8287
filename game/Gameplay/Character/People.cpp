#include "Gameplay/Character/People.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Gameplay/Character/Ambo.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Physics/Collider.h"

using namespace orrin;

namespace {
// Following runs on the real clock: a slowed or stopped game does not leave
// people behind.
float Now() {
    return static_cast<float>(Time::realtimeSinceStartup);
}
}  // namespace

void People::OnCreate() {
    animator = GetNode()->GetComponentInChildren<Animator>(true);
    agent = GetNode()->GetComponentInChildren<NavAgent>(true);
    if (!agent) Log::Warning("People on '" + NodeName() + "' has no NavAgent; the person cannot walk", this);
    if (!animator)
        Log::Warning("People on '" + NodeName() + "' has no Animator; the person does not move its body",
                     this);
}

void People::OnUpdate() {
    NavAgent* a = agent.Get();
    if (PlayerController* firefighter = target.Get()) {
        const float now = Now();
        // The first request goes out on the first frame of following, however
        // young the run is; then one every chasePulse seconds.
        if (!chasing_ || now - chaseTime > chasePulse) {
            if (a) a->SetDestination(firefighter->GetNode()->Position());
            chaseTime = now;
            chasing_ = true;
        }
    }
    if (Animator* anim = animator.Get()) {
        anim->SetBool("running", a && glm::length(a->Velocity()) > 0.5f);
        anim->SetBool("scare", !target);
        // Safe at the ambulance: the relieved look once there.
        anim->SetBool("relieved", ambo.Get() != nullptr);
    }
}

void People::OnTriggerEnter(Collider& other) {
    if (ambo) return;
    Node* node = other.GetNode();
    ambo = node->GetComponent<Ambo>();
    if (Ambo* ambulance = ambo.Get()) {
        target = nullptr;
        // The van's rear doors swing open for the first one to get there.
        if (Animator* van = ambulance->GetNode()->GetComponentInChildren<Animator>(true))
            if (van->HasParameter("open")) van->SetBool("open", true);
        if (NavAgent* a = agent.Get()) a->SetDestination(ambulance->GetNode()->Position());
        return;
    }
    if (PlayerController* firefighter = node->GetComponent<PlayerController>()) {
        // A second firefighter takes over; the request timing runs on.
        target = firefighter;
    }
}
