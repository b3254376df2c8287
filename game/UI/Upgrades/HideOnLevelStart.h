#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

// Keeps a warm-up panel (the upgrade rows, the shop button) on screen until
// play starts, then hides its node for the rest of the attempt; the scene is
// rebuilt for the next one.
class HideOnLevelStart : public orrin::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "HideOnLevelStart"; }
    static void Describe(orrin::TypeBuilder<HideOnLevelStart>&) {}

private:
    void OnLevelStart(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
};
