#include "Gameplay/Character/ColleagueRoute.h"

#include "Core/Node.h"
#include "Core/Time.h"

using namespace orrin;

void ColleagueRoute::OnCreate() {
    if (!character) character = GetNode()->GetComponentInChildren<CustomCharacter>(true);
}

void ColleagueRoute::Go() {
    walking_ = true;
    sent_ = false;
    index_ = 0;
    waited_ = 0;
}

void ColleagueRoute::Stop() {
    walking_ = false;
    if (CustomCharacter* c = character.Get()) c->StopMovement();
}

void ColleagueRoute::OnUpdate() {
    CustomCharacter* c = character.Get();
    if (!walking_ || !c || points.empty()) return;
    // A request the body turned down (already there, off the mesh) counts as
    // arrived, so a bad marker costs one pause and no more.
    if (c->IsPathFollowing()) return;
    if (sent_) {
        waited_ += Time::deltaTime;
        if (waited_ < pause) return;
        sent_ = false;
        ++index_;
    }
    if (index_ >= static_cast<int>(points.size())) {
        if (!loop) {
            walking_ = false;
            return;
        }
        index_ = 0;
    }
    if (Node* p = points[static_cast<size_t>(index_)].Get()) c->MoveToLocation(p->Position());
    sent_ = true;
    waited_ = 0;
}
