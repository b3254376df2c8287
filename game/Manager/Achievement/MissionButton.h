#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

namespace orrin {
class Animator;
}

// The button that opens the missions menu; its badge says a completed
// mission waits to be claimed.
class MissionButton : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Animator> noticeAnimation;  // its node is the badge

    void Open();
    void UpdateNotice(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "MissionButton"; }
    static void Describe(orrin::TypeBuilder<MissionButton>& b);
};
