#pragma once
#include "Animation/Animator.h"
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Navigation/NavAgent.h"

class Ambo;
class PlayerController;

// A person trapped in the level: scared until a firefighter comes close,
// then following them over the navigation mesh until the ambulance is in
// reach, then walking to it and staying there. Purely for show: the rescue
// pays nothing and the level's outcome does not wait for it.
class People : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Animator> animator;
    orrin::Ref<orrin::NavAgent> agent;
    orrin::Ref<PlayerController> target;
    orrin::Ref<Ambo> ambo;
    // Seconds of real time between two path requests while following.
    float chasePulse = 2;
    // Real time of the last path request.
    float chaseTime = 0;

    void OnCreate() override;
    void OnUpdate() override;
    void OnTriggerEnter(orrin::Collider& other) override;

    const char* TypeName() const override { return "People"; }
    static void Describe(orrin::TypeBuilder<People>& b) { b.Field("chasePulse", &People::chasePulse); }

private:
    // Whether a request went out since the person started following.
    bool chasing_ = false;
};
