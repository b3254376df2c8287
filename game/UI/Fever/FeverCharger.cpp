#include "UI/Fever/FeverCharger.h"

#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/Fire.h"
#include "Manager/EventManager.h"
#include "UI/Fever/Fever.h"

using namespace orrin;

void FeverCharger::OnEnable() {
    if (auto* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelStart, OnEvent(this, &FeverCharger::OnLevelStart));
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &FeverCharger::OnLevelEnd));
    }
    kestrel::Fire::OnFireStop().AddListener([this](kestrel::ITarget& t) { OnFireStop(t); }, this);
}

void FeverCharger::OnDisable() {
    if (auto* bus = EventManager::Instance()) {
        bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent(this, &FeverCharger::OnLevelStart));
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &FeverCharger::OnLevelEnd));
    }
    kestrel::Fire::OnFireStop().RemoveListeners(this);
    Fever::OnStartFever.RemoveListeners(this);
    Fever::OnEndFever.RemoveListeners(this);
    EndBoost();
}

void FeverCharger::OnLevelStart(GameEvent, Component*, const std::any&) {
    if (Fever* meter = Fever::Instance) meter->TurnOn();
    // TurnOff at the last level end dropped every subscriber; come back.
    Fever::OnStartFever.RemoveListeners(this);
    Fever::OnEndFever.RemoveListeners(this);
    Fever::OnStartFever.AddListener([this] { StartBoost(); }, this);
    Fever::OnEndFever.AddListener([this] { EndBoost(); }, this);
}

void FeverCharger::OnLevelEnd(GameEvent, Component*, const std::any&) {
    EndBoost();
    if (Fever* meter = Fever::Instance) meter->TurnOff();
}

void FeverCharger::OnFireStop(kestrel::ITarget&) {
    if (Gameplay::Instance && !Gameplay::Instance->IsPlaying()) return;
    Fever::ChangeAmount(amountPerFire);
}

Player* FeverCharger::FindPlayer() {
    if (!player && Gameplay::Instance) player = Gameplay::Instance->player;
    if (!player) player = World::Get().FindFirstObjectOf<Player>();
    return player.Get();
}

void FeverCharger::StartBoost() {
    if (boosted_) return;
    Player* p = FindPlayer();
    if (!p) return;
    basePower_ = p->waterPower;
    p->waterPower = basePower_ * powerMultiplier;
    boosted_ = p;
}

void FeverCharger::EndBoost() {
    if (Player* p = boosted_.Get()) p->waterPower = basePower_;
    boosted_ = nullptr;
}
