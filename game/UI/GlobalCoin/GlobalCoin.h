#pragma once
#include <any>
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "UI/Text.h"

// Coin and gem counters; plain text, refreshed from the profile's events.
class GlobalCoin : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Text> coinText;
    std::string coinFormat = "${0}";
    orrin::Ref<orrin::Text> gemText;

    void OnCoinChange(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnGemChange(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    // The coin text straight from the parameter (a string), unformatted.
    void OnPreviewCoin(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "GlobalCoin"; }
    static void Describe(orrin::TypeBuilder<GlobalCoin>& b) {
        b.Field("coinText", &GlobalCoin::coinText);
        b.Field("coinFormat", &GlobalCoin::coinFormat);
        b.Field("gemText", &GlobalCoin::gemText);
    }
};
