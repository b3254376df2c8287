#pragma once
#include "Kits/Character.h"

namespace orrin {

class NavAgent;

// A character that walks on the navigation mesh through the NavAgent on its
// node (added at set-up if missing): input steers the agent's velocity, and
// MoveToLocation sends it along a path. While a path is followed the
// movement direction follows the agent, so turning and animation see it.
class NavAgentCharacter : public Character {
public:
    float stoppingDistance = 1.0f;

    const char* TypeName() const override { return "NavAgentCharacter"; }

    NavAgent* GetAgent() const { return agent_.Get(); }
    bool IsPathFollowing() const;

    // Slots a game character may override: path requests.
    virtual void MoveToLocation(const Vec3& location);
    virtual void StopMovement();

    bool IsOnGround() const override;
    Vec3 GetVelocity() const override;

    static void Describe(TypeBuilder<NavAgentCharacter>& b);

protected:
    void OnSetup() override;
    void Move(float deltaTime) override;

private:
    Ref<NavAgent> agent_;
    bool following_ = false;
};

}  // namespace orrin
