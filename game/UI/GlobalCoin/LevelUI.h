#pragma once
#include <any>
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

// The level caption ("LEVEL 3") shown during warm-up; hides itself when play starts.
class LevelUI : public orrin::Behaviour {
public:
    std::string format = "LEVEL {0}";
    // When set, the format comes from the texts in the player's language and
    // the caption follows a change of language at once.
    std::string formatKey;

    void OnLevelStart(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnLevelWarmup();

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "LevelUI"; }
    static void Describe(orrin::TypeBuilder<LevelUI>& b) {
        b.Field("format", &LevelUI::format).Field("formatKey", &LevelUI::formatKey);
    }
};
