#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "UI/Upgrades/UpgradeType.h"

class Gameplay;
class UpgradeButton;

// The shopping half of a simulated player (the autoplay bot plays the
// attempts): at each warm-up it clicks the cheapest upgrade row whose coin
// price it can pay, and again, until no row it can pay is left. It pays
// coins only: while the rows offer a rewarded ad instead of a price (the
// game does so once a bought upgrade's next level costs more than the
// player has), it buys nothing. While it shops, `Busy` holds the bot's start.
class UpgradeBuyer : public orrin::Behaviour {
public:
    struct Purchase {
        int32_t level = 0;  // the level number whose warm-up it was bought in
        UpgradeType type = UpgradeType::PipeLength;
        int32_t price = 0;
    };

    bool enabled = true;
    std::vector<Purchase> purchases;

    // True while this warm-up's shopping is not finished.
    bool Busy() const { return busy_; }

    // Every upgrade's stored level, in UpgradeType order, and their sum.
    static std::array<int32_t, 4> Owned();
    static int32_t OwnedTotal();

    // The row the policy buys next among `rows`: the cheapest that shows its
    // coin face and costs no more than `coins`, the first listed on a tie;
    // null when there is none.
    static UpgradeButton* Choose(const std::vector<UpgradeButton*>& rows, int32_t coins);

    void OnUpdate() override;

    const char* TypeName() const override { return "UpgradeBuyer"; }

private:
    orrin::Ref<Gameplay> current_;
    bool busy_ = false;
    std::vector<UpgradeButton*> rows_;
};
