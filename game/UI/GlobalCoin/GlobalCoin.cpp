/*
 * Writes the coin and gem counts into their labels when the profile's events arrive, and the coin
 * label also whenever CoinFlight's held amount changes. shownHeld_ links the two paths: it is the
 * held amount the coin label last took into account.
 */
#include "UI/GlobalCoin/GlobalCoin.h"

#include "Core/TextFormat.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "UI/GlobalCoin/CoinFlight.h"
#include "UI/NumberText.h"

using namespace orrin;

void GlobalCoin::OnEnable() {
    if (auto* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
        bus->AddListener(GameEvent::OnGemChange, OnEvent(this, &GlobalCoin::OnGemChange));
        bus->AddListener(GameEvent::OnPreviewCoin, OnEvent(this, &GlobalCoin::OnPreviewCoin));
    }
    // Draws both labels at once, as changes made while this was disabled were not heard.
    OnCoinChange(GameEvent::OnCoinChange, nullptr, {});
    OnGemChange(GameEvent::OnGemChange, nullptr, {});
}

void GlobalCoin::OnDisable() {
    if (auto* bus = EventManager::Existing()) {
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
        bus->RemoveEvent(GameEvent::OnGemChange, OnEvent(this, &GlobalCoin::OnGemChange));
        bus->RemoveEvent(GameEvent::OnPreviewCoin, OnEvent(this, &GlobalCoin::OnPreviewCoin));
    }
}

void GlobalCoin::OnCoinChange(GameEvent, Component*, const std::any&) {
    Profile* p = Profile::Instance();
    shownHeld_ = CoinFlight::Held();
    if (!coinText || !p) return;
    // With a balance of 150 and 40 still in the air the label reads 110.
    FormatCompositeInto(scratch_, coinFormat, p->Coins() - shownHeld_);
    coinText->text = scratch_;
}

void GlobalCoin::OnUpdate() {
    const int32_t held = CoinFlight::Held();
    // Text is rebuilt only when a coin has landed or a payout has begun, not every frame; a
    // previewed text also stays until then.
    if (held == shownHeld_) return;
    shownHeld_ = held;
    Profile* p = Profile::Instance();
    if (!coinText || !p) return;
    FormatNumberInto(scratch_, coinFormat, p->Coins() - held);
    coinText->text = scratch_;
}

void GlobalCoin::OnGemChange(GameEvent, Component*, const std::any&) {
    Profile* p = Profile::Instance();
    if (gemText && p) gemText->text = std::to_string(p->Gem());
}

void GlobalCoin::OnPreviewCoin(GameEvent, Component*, const std::any& Param) {
    if (!coinText) return;
    // The pointer form of any_cast gives null on a different type instead of throwing, so any
    // other parameter leaves the label as it is.
    if (auto* s = std::any_cast<std::string>(&Param)) coinText->text = *s;
    else if (auto* c = std::any_cast<const char*>(&Param)) coinText->text = *c;
}
