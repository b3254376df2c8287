#pragma once
#include <vector>

#include "Animation/Animator.h"
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/ITarget.h"

namespace kestrel {
class WaterThrower;
}
class CustomCharacter;

// The colleague firefighter's brain: keeps the nozzle on the nearest burning
// fire, the aim wandering left and right around it, and has the body face
// it. It only aims; nothing here sprays.
class CharacterBase : public orrin::Behaviour {
public:
    orrin::Ref<kestrel::WaterThrower> thrower;
    orrin::Ref<CustomCharacter> character;
    orrin::Ref<orrin::Animator> animator;
    // Aims only while true.
    bool Active = false;

    const std::vector<orrin::Ref<kestrel::ITarget>>& Targets() const { return targets_; }
    bool Initialized() const { return initialized_; }

    bool dirtyFlag = false;
    // Scratch of the last search: the burning targets, in the order of Targets.
    std::vector<kestrel::ITarget*> availble;
    float nearestDistance = 0;
    float _distance = 0;

    kestrel::ITarget* FocusTarget() const { return focusTarget_.Get(); }

    // The two ends of the aim's sweep, added to the target's position.
    orrin::Vec3 noiseSprayDirectionA{-3.0f, -0.1f, 0.0f};
    orrin::Vec3 noiseSprayDirectionB{3.0f, 0.2f, 0.0f};
    orrin::Vec3 targetPosition{0.0f};

    CustomCharacter* GetCharacter() const { return character.Get(); }
    orrin::Animator* GetAnimator() const { return animator.Get(); }

    void Init();
    // The nearest burning target no farther than `minDistance` (despite the
    // name, an upper limit), or none when the nearest burning one is farther.
    kestrel::ITarget* GetNearestTarget(float minDistance);
    void OnStartGame();
    void OnEndGame();
    // A content check: the character is there and its model hands root
    // motion to it.
    void Validate();
    void UpdateConfig() {}

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "CharacterBase"; }
    static void Describe(orrin::TypeBuilder<CharacterBase>& b) {
        b.Field("Active", &CharacterBase::Active);
        b.Field("noiseSprayDirectionA", &CharacterBase::noiseSprayDirectionA);
        b.Field("noiseSprayDirectionB", &CharacterBase::noiseSprayDirectionB);
        b.Method("OnStartGame", &CharacterBase::OnStartGame);
        b.Method("OnEndGame", &CharacterBase::OnEndGame);
        b.Method("Validate", &CharacterBase::Validate);
    }

private:
    orrin::Vec3 CharacterPosition() const;

    std::vector<orrin::Ref<kestrel::ITarget>> targets_;
    bool initialized_ = false;
    orrin::Ref<kestrel::ITarget> focusTarget_;
};
