#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Gameplay/Scripts/GameState.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/ITarget.h"

// What the fever means in this game: every fire put out during play fills a
// step of the meter, and while a fever lasts the firefighter's stream hits
// harder. The meter is switched on when a level starts and off when it ends.
// Sits next to the Fever meter on the HUD.
//
// It watches the level controller's state rather than the event bus: a
// handler that leaves the bus during a notification (the level caption hides
// itself at the start) makes the bus skip the next one, and the meter must
// not depend on where it stands in that list.
class FeverCharger : public orrin::Behaviour {
public:
    // Meter gained per fire put out: three fires make a fever.
    float amountPerFire = 0.35f;
    // Stream power during a fever, as a multiple of the upgraded power.
    float powerMultiplier = 1.5f;
    // The firefighter whose stream a fever raises; the level's player when unset.
    orrin::Ref<Player> player;

    void OnLevelStart();
    void OnLevelEnd();

    bool Boosting() const { return boosted_ != nullptr; }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    const char* TypeName() const override { return "FeverCharger"; }
    static void Describe(orrin::TypeBuilder<FeverCharger>& b) {
        b.Field("amountPerFire", &FeverCharger::amountPerFire);
        b.Field("powerMultiplier", &FeverCharger::powerMultiplier);
        b.Field("player", &FeverCharger::player);
        b.Method("OnLevelStart", &FeverCharger::OnLevelStart);
        b.Method("OnLevelEnd", &FeverCharger::OnLevelEnd);
    }

private:
    void OnFireStop(kestrel::ITarget& target);
    void StartBoost();
    void EndBoost();
    Player* FindPlayer();

    GameState seen_ = GameState::None;
    orrin::Ref<Player> boosted_;
    float basePower_ = 0;
};
