#pragma once
#include <any>
#include <cstdint>
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "UI/Text.h"

// Coin and gem counters; plain text, refreshed from the profile's events.
// The coin count leaves out a payout's coins still flying to it.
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
    // Counts up as the coins of a payout land.
    void OnUpdate() override;

    const char* TypeName() const override { return "GlobalCoin"; }
    static void Describe(orrin::TypeBuilder<GlobalCoin>& b) {
        b.Field("coinText", &GlobalCoin::coinText);
        b.Field("coinFormat", &GlobalCoin::coinFormat);
        b.Field("gemText", &GlobalCoin::gemText);
    }

private:
    int32_t shownHeld_ = 0;
    std::string scratch_;
};
