#pragma once
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Kits/NavAgentCharacter.h"

// The colleague firefighter's body: a navigation-agent character that stands
// still outside play, can be shoved by a timed push that beats the stick,
// faces whatever it is told to face, and asks the agent for paths only while
// it stands on the mesh (off it the agent would only complain).
class CustomCharacter : public orrin::NavAgentCharacter {
public:
    // What the character faces; none: it turns as its rotation mode says.
    orrin::Ref<orrin::Node> target;
    // Real time (seconds since start-up) at which the last push began.
    float pushTime = 0;
    float pushDuration = 0;
    orrin::Vec3 pushDirection{0.0f};

    void EnableInputAction();
    // Moves along `direction` for `duration` seconds of real time, sprinting,
    // whatever the input says. A duration of 0 or less does nothing.
    void Push(const orrin::Vec3& direction, float duration);
    bool Pushing() const;

    void HandleInput() override;
    void UpdateRotation(float deltaTime) override;
    void MoveToLocation(const orrin::Vec3& location) override;
    void StopMovement() override;

    const char* TypeName() const override { return "CustomCharacter"; }
    static void Describe(orrin::TypeBuilder<CustomCharacter>& b) {
        b.Base<orrin::NavAgentCharacter>();
        b.Field("target", &CustomCharacter::target);
    }

protected:
    void OnSetup() override;
};
