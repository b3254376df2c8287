#pragma once
#include <cstdint>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Kits/Rope.h"
#include "Kits/RopeCursor.h"
#include "Physics/RaycastHit.h"
#include "UI/Upgrades/UpgradeType.h"

namespace kestrel {
class WaterThrower;
}
namespace orrin {
class Animator;
}
class PlayerController;
class Tube;

// The firefighter: water values from the upgrades, the hose, the tank, the
// aim at the fire ahead. The level's running totals are class-wide so they
// outlive the scene reload that ends every attempt.
class Player : public orrin::Behaviour {
public:
    static inline float ThrowWaterAmount = 0;
    static inline int32_t Earned = 0;

    orrin::Ref<kestrel::WaterThrower> thrower;
    orrin::Ref<orrin::Rope> rope;
    orrin::Ref<Tube> tube;
    orrin::LayerMask targetMask;
    float pipeLength = 20;
    float waterRange = 40;
    float waterAmount = 2;
    float waterPower = 6;
    orrin::Ref<orrin::RopeCursor> cursor;

    static inline bool OutOfWater = false;
    orrin::RaycastHit hit;
    kestrel::ITarget* iTarget = nullptr;

    ::PlayerController* GetPlayerController() const { return playerController_.Get(); }

    void Play();
    void End();
    void UpdateProfile(UpgradeType _type);

    // The firefighter's pose for how the level ended: a cheer at a win, a
    // slump when the tank ran dry. The pose is class-wide like the totals:
    // the level end reloads the scene at once, so the next attempt's
    // firefighter holds it behind the result card for `kPoseHold` seconds,
    // or until play starts.
    static constexpr float kPoseHold = 2.0f;
    void ShowOutcome(bool won);
    static bool Cheering() { return cheer_; }
    static bool Slumping() { return slump_; }
    // The animator of the worn model (first one on the player or below).
    orrin::Animator* PlayerAnimator();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "Player"; }
    static void Describe(orrin::TypeBuilder<Player>& b);

private:
    void TurnNozzle(const orrin::Vec3& towards);
    void UpdatePose();
    orrin::Ref<::PlayerController> playerController_;
    orrin::Ref<orrin::Animator> animator_;
    static inline bool cheer_ = false;
    static inline bool slump_ = false;
    static inline float poseUntil_ = 0;  // unscaled seconds
};
