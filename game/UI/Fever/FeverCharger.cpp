/*
 * Links fires, level state and the player's water power to the fever meter. OnUpdate compares the
 * level state with the last one seen and acts on entering or leaving Play. Fires put out feed the
 * meter, whose start and end events switch the boost on and off.
 */
#include "UI/Fever/FeverCharger.h"

#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "UI/Fever/Fever.h"

using namespace orrin;

void FeverCharger::OnEnable() {
    kestrel::Fire::OnFireStop().AddListener([this](kestrel::ITarget& t) { OnFireStop(t); }, this);
}

void FeverCharger::OnDisable() {
    kestrel::Fire::OnFireStop().RemoveListeners(this);
    Fever::OnStartFever.RemoveListeners(this);
    Fever::OnEndFever.RemoveListeners(this);
    EndBoost();
}

void FeverCharger::OnUpdate() {
    const GameState state = Gameplay::Instance ? Gameplay::Instance->State : GameState::None;
    if (state == seen_) return;
    if (state == GameState::Play)
        OnLevelStart();
    else if (seen_ == GameState::Play)
        OnLevelEnd();
    seen_ = state;
}

void FeverCharger::OnLevelStart() {
    if (Fever* meter = Fever::Instance) meter->TurnOn();
    // TurnOff at the last level end dropped every subscriber; come back.
    Fever::OnStartFever.RemoveListeners(this);
    Fever::OnEndFever.RemoveListeners(this);
    Fever::OnStartFever.AddListener([this] { StartBoost(); }, this);
    Fever::OnEndFever.AddListener([this] { EndBoost(); }, this);
}

void FeverCharger::OnLevelEnd() {
    // Done here because TurnOff drops the listener that would otherwise end the boost.
    EndBoost();
    if (Fever* meter = Fever::Instance) meter->TurnOff();
}

void FeverCharger::OnFireStop(kestrel::ITarget&) {
    // Without a level controller, fires still count.
    if (Gameplay::Instance && !Gameplay::Instance->IsPlaying()) return;
    Fever::ChangeAmount(amountPerFire);
}

Player* FeverCharger::FindPlayer() {
    if (!player && Gameplay::Instance) player = Gameplay::Instance->player;
    if (!player) player = World::Get().FindFirstObjectOf<Player>();
    return player.Get();
}

void FeverCharger::StartBoost() {
    // A second boost would take the raised power as its base: 2 becomes 3, then 4.5, and the
    // original 2 would be lost.
    if (boosted_) return;
    Player* p = FindPlayer();
    if (!p) return;
    basePower_ = p->waterPower;
    p->waterPower = basePower_ * powerMultiplier;
    boosted_ = p;
}

void FeverCharger::EndBoost() {
    // Does nothing when no boost is running, so the several callers may overlap.
    if (Player* p = boosted_.Get()) p->waterPower = basePower_;
    boosted_ = nullptr;
}
