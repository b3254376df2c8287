#pragma once
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Core/Component.h"

namespace orrin {
class Node;
}

// A developer entry that starts the store bridge and shows the account panel
// at once, without the consent panel or a login. Only scenes built for
// testing the store hold it: it tells the SDK the player agreed.
class AppInit : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> uiParent;

    void OnInitGame();
    void OnShowPrivacy();
    void OnStartGame();

    void OnCreate() override;

    const char* TypeName() const override { return "AppInit"; }
    static void Describe(orrin::TypeBuilder<AppInit>& b) { b.Field("uiParent", &AppInit::uiParent); }
};
