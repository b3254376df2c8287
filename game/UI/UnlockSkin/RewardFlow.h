#pragma once
#include <any>
#include <cstdint>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "Manager/SceneManager/SceneID.h"

// Opens a reward screen after a won chapter's last level: the skin screen
// after even chapters and the arena screen after odd ones, the other kind
// when one kind is all owned, none when both are. The screen opens once the
// gameplay scene has been reloaded for the next level.
class RewardFlow : public orrin::Behaviour {
public:
    int32_t chapterLength = 5;  // levels per chapter, as the level bar has dots
    float openDelay = 0.5f;     // seconds after the level end, unscaled

    // The screen a win of `level` earns; SceneID::Main for none.
    static SceneID ScreenFor(int32_t level, int32_t chapterLength);

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "RewardFlow"; }
    static void Describe(orrin::TypeBuilder<RewardFlow>& b);

private:
    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
};
