#include "Gameplay/Scripts/UpgradeBuyer.h"

#include "Core/Node.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/Profile.h"
#include "UI/Button.h"
#include "UI/Upgrades/UpgradeButton.h"

using namespace orrin;

namespace {
constexpr UpgradeType kTypes[4] = {UpgradeType::PipeLength, UpgradeType::WaterRange, UpgradeType::WaterAmount,
                                   UpgradeType::WaterQuality};

bool ShowsItsPrice(const UpgradeButton& row) {
    return !(row.rvGroup && row.rvGroup->ActiveSelf());
}
}  // namespace

std::array<int32_t, 4> UpgradeBuyer::Owned() {
    std::array<int32_t, 4> out{};
    for (size_t i = 0; i < 4; ++i) out[i] = UpgradeButton::GetLevel(kTypes[i]);
    return out;
}

int32_t UpgradeBuyer::OwnedTotal() {
    int32_t sum = 0;
    for (int32_t v : Owned()) sum += v;
    return sum;
}

UpgradeButton* UpgradeBuyer::Choose(const std::vector<UpgradeButton*>& rows, int32_t coins) {
    UpgradeButton* best = nullptr;
    for (UpgradeButton* row : rows) {
        if (!row || !ShowsItsPrice(*row) || row->Price() > coins) continue;
        if (!best || row->Price() < best->Price()) best = row;
    }
    return best;
}

void UpgradeBuyer::OnUpdate() {
    Gameplay* g = Gameplay::Instance;
    if (!enabled || !g) {
        busy_ = false;
        return;
    }
    if (current_.Get() != g) {
        current_ = g;
        busy_ = true;  // a new attempt: its warm-up is for shopping first
    }
    if (g->State != GameState::WarmUp || !busy_) {
        busy_ = false;
        return;
    }
    Profile* profile = Profile::Instance();
    if (!profile) {
        busy_ = false;
        return;
    }
    // One row a frame, as the labels refresh after each purchase.
    rows_.clear();
    for (const Ref<UpgradeButton>& r : UpgradeButton::allButtons)
        if (UpgradeButton* b = r.Get(); b && b->GetNode()->ActiveInHierarchy()) rows_.push_back(b);
    UpgradeButton* row = Choose(rows_, profile->Coins());
    if (!row || !row->button) {
        busy_ = false;  // nothing it can pay: play
        return;
    }
    const int32_t before = UpgradeButton::GetLevel(row->type);
    const int32_t price = row->Price();
    // The row's own click, as a tap on it gives it once the screens over the
    // warm-up (the leaderboard, a reward) are closed.
    row->button->Press();
    if (UpgradeButton::GetLevel(row->type) != before + 1) {
        busy_ = false;  // the click bought nothing: leave the rows as they are
        return;
    }
    purchases.push_back(Purchase{profile->LevelNumber(), row->type, price});
}
