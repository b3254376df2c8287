#pragma once
#include "Animation/Animator.h"
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Kits/Character.h"

// On a character's model: hands the character's movement to the animator as
// speed, turn, ground and leg parameters, so the strafe blend picks the
// matching walk.
class StrafeCharacterAnimator : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Character> _character;
    orrin::Ref<orrin::Animator> animator;
    bool _isCharacterNull = false;

    void OnStart() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "StrafeCharacterAnimator"; }
    static void Describe(orrin::TypeBuilder<StrafeCharacterAnimator>&) {}
};
