#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

// Keeps a warm-up panel (the upgrade rows, the shop button) on screen until
// play starts, then hides its node for the rest of the attempt; the scene is
// rebuilt for the next one.
//
// The hiding waits for the late update of the same frame: hiding unsubscribes
// this handler, and a handler leaving while the bus posts makes the bus skip
// the one after it.
class HideOnLevelStart : public orrin::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    const char* TypeName() const override { return "HideOnLevelStart"; }
    static void Describe(orrin::TypeBuilder<HideOnLevelStart>&) {}

private:
    void OnLevelStart(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    bool hidePending_ = false;
};
