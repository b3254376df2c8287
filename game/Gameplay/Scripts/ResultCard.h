#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

// Between two attempts the player sees how the level ended and what the water
// earned. The card outlives the reload that every level end queues, so it
// stays up over the next attempt's warm-up for `showTime` seconds and keeps
// touches off the joystick meanwhile. It opens just after the end of the
// level has been paid out, so its result panel reads the final values.
class ResultCard : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> panel;
    float showTime = 2.0f;

    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    bool Showing() const;

    void OnCreate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "ResultCard"; }
    static void Describe(orrin::TypeBuilder<ResultCard>& b) {
        b.Field("panel", &ResultCard::panel);
        b.Field("showTime", &ResultCard::showTime);
    }

private:
    bool listening_ = false;
};
