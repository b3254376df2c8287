#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

namespace orrin {
class Animator;
}

// The main menu's way into the shop, with a notice that shows while some
// unlocked skin has not been looked at.
class ShopButton : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Animator> noticeAnimation;  // its node is the notice

    void OpenShop();

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "ShopButton"; }
    static void Describe(orrin::TypeBuilder<ShopButton>& b);

private:
    void UpdateNotice(GameEvent Event_Type = GameEvent::OnInteractiveSkin, orrin::Component* Sender = nullptr,
                      const std::any& Param = {});
};
