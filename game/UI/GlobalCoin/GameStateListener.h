#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "Scene/PersistentCall.h"

// Forwards level start and level end to calls bound in the scene.
class GameStateListener : public orrin::Behaviour {
public:
    orrin::SceneEvent onLevelStart;
    orrin::SceneEvent onLeveComplete;  // every level end, won or lost
    orrin::SceneEvent onLeveFail;      // nothing invokes it: the end event carries no outcome

    void OnLevelWarmup(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnLevelStart(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "GameStateListener"; }
    static void Describe(orrin::TypeBuilder<GameStateListener>& b) {
        b.Field("onLevelStart", &GameStateListener::onLevelStart);
        b.Field("onLeveComplete", &GameStateListener::onLeveComplete);
        b.Field("onLeveFail", &GameStateListener::onLeveFail);
    }
};
