/*
 * Declares the movement component: tunable values that Describe registers by name, and references
 * that OnStart looks up.
 */
#pragma once
#include <memory>

#include "Animation/Animator.h"
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Input/InputAction.h"
#include "Input/InputActionAsset.h"
#include "Physics/Rigidbody.h"
#include "Scene/SceneFile.h"

// Pushes, caps and turns the firefighter's body from the "Movement" action.
class PlayerController : public orrin::Behaviour {
public:
    // Player sets this in Play and clears it in End; while it is false OnUpdate returns at once.
    bool Active = false;
    float speed = 1800;
    float maxVelovity = 10;
    orrin::ForceMode forceMode = orrin::ForceMode::Force;
    // Converted to radians and scaled by frame time into a Slerp fraction, so 180 closes about
    // 0.05 of the remaining angle per frame at 60 frames a second.
    float rotationRate = 180;
    orrin::Ref<orrin::Rigidbody> rb;
    orrin::InputAction* movementInputAction = nullptr;
    std::shared_ptr<orrin::InputActionAsset> actions;
    orrin::Ref<orrin::Animator> animator;

    void OnStart() override;
    void OnDisable() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "PlayerController"; }
    static void Describe(orrin::TypeBuilder<PlayerController>& b) {
        b.Field("speed", &PlayerController::speed);
        b.Field("maxVelovity", &PlayerController::maxVelovity);
        b.Field("forceMode", &PlayerController::forceMode);
        b.Field("rotationRate", &PlayerController::rotationRate);
        b.Field("actions", &PlayerController::actions);
    }
};
