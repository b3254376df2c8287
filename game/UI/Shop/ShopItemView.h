#pragma once
#include <any>
#include <functional>
#include <string>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

namespace orrin {
class Image;
}

// One tile of the shop: a skin's picture with its owned, locked, equipped and
// new marks. Clicking an owned skin equips it.
class ShopItemView : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> ownedObject;
    orrin::Ref<orrin::Node> lockedObject;
    orrin::Ref<orrin::Node> selectedObject;
    orrin::Ref<orrin::Node> vipObject;     // no operation of the tile uses it
    orrin::Ref<orrin::Node> rvLockObject;  // no operation of the tile uses it
    orrin::Ref<orrin::Node> newObject;
    orrin::Ref<orrin::Image> icon;
    // Told the tile's id after the tile equipped its skin; set by the screen.
    std::function<void(const std::string&)> OnSelect;

    const std::string& Id() const { return id_; }

    void Init(const std::string& _id);
    bool IsSelected();
    // Owns and equips the tile's skin (saving and posting even when it was owned).
    void Unlock();
    void OnClick();
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "ShopItemView"; }
    static void Describe(orrin::TypeBuilder<ShopItemView>& b);

private:
    bool IsOwned();
    void RefreshNewNotice(GameEvent Event_Type = GameEvent::OnInteractiveSkin,
                          orrin::Component* Sender = nullptr, const std::any& Param = {});

    std::string id_;
};
