#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

// Sends the player to the chest room after winning a level in which they
// picked up a key. The visit waits for the leaderboard of that win to be
// closed when one is about to show; otherwise it opens openDelay seconds
// into the next attempt, once the result card has gone.
class ChestRoomFlow : public orrin::Behaviour {
public:
    float openDelay = 2.0f;  // unscaled seconds

    // A won level left a key to spend; cleared when the room is opened.
    static inline bool visitPending = false;
    // Opens the room if a visit is pending.
    static void VisitIfPending();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

    const char* TypeName() const override { return "ChestRoomFlow"; }
    static void Describe(orrin::TypeBuilder<ChestRoomFlow>& b);

private:
    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
};
