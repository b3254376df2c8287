/*
 * Runs one upgrade row: the stored level picks a price, and a click pays for the next level with
 * coins or with a rewarded ad. Both ways end in LevelUp, which stores the level, redraws the row
 * and tells the listeners. The rows share the allButtons list, because each one looks at the
 * others' cached level and price to decide between the coin and the ad face. An ad purchase passes
 * through a delayed routine and the ad callback before it returns to the main thread.
 */
#include "UI/Upgrades/UpgradeButton.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "Core/Log.h"
#include "Core/TextFormat.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Manager/SoundManager.h"
#include "RewardAdController.h"
#include "Script/SDK/MainThreadDispatcher.h"
#include "Storage/Prefs.h"
#include "UI/Button.h"
#include "UI/Localization.h"
#include "UI/Text.h"

using namespace orrin;

// The final return covers a value outside the four enumerators, such as one cast from an integer.
const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::PipeLength:
            return "PipeLength";
        case UpgradeType::WaterRange:
            return "WaterRange";
        case UpgradeType::WaterAmount:
            return "WaterAmount";
        case UpgradeType::WaterQuality:
            return "WaterQuality";
    }
    return "Unknown";
}

int32_t UpgradeButton::GetLevel(UpgradeType type) {
    const int32_t level = orrin::Prefs::GetInt(KeyOf(type), 0);
    if (level >= 0 && level <= MAX_STORED_LEVEL) return level;
    // A level that play cannot reach (or below 0) would turn the player's
    // water values and the row's label into nonsense: it reads as never bought.
    static int32_t reported[4] = {};  // per type, the last value said (0 is never out of range)
    const auto slot = static_cast<size_t>(type) & 3;
    // Rows read their level at each redraw, so a bad value is logged once and again only when it
    // changes: a stored -3 warns the first time, a later -4 warns anew.
    if (reported[slot] != level) {
        reported[slot] = level;
        Log::Warning(KeyOf(type) + ": the stored level " + std::to_string(level) +
                     " is out of range; reading 0 until it is bought again");
    }
    return 0;
}

void UpgradeButton::Describe(TypeBuilder<UpgradeButton>& b) {
    b.Field("type", &UpgradeButton::type);
    b.Field("priceFormat", &UpgradeButton::priceFormat);
    b.Field("levelFormat", &UpgradeButton::levelFormat);
    b.Field("levelFormatKey", &UpgradeButton::levelFormatKey);
    b.Field("prices", &UpgradeButton::prices);
    b.Field("priceText", &UpgradeButton::priceText);
    b.Field("levelText", &UpgradeButton::levelText);
    b.Field("priceGroup", &UpgradeButton::priceGroup);
    b.Field("rvGroup", &UpgradeButton::rvGroup);
    b.Method("RefreshAllButtons", &UpgradeButton::RefreshAllButtons);
}

void UpgradeButton::OnCreate() {
    button.Reset(GetNode()->GetComponent<Button>());
    if (button) clickListener_ = button->onClick.AddListener([this] { OnClick(); }, this);
    // The list is shared between rows and can hold references to destroyed ones, so these are
    // dropped before this row joins.
    ForgetDeadRows();
    allButtons.emplace_back(this);
}

void UpgradeButton::OnEnable() {
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &UpgradeButton::Refresh));
    // Only a label taken from the localization table has to be redrawn when the localization
    // changes.
    if (!levelFormatKey.empty()) Localization::AddListener(this, [this] { RefreshRow(); });
    RefreshRow();
}

void UpgradeButton::OnDisable() {
    // Stands before the early return below, so the listener goes even when there is no event bus.
    Localization::RemoveListener(this);
    auto* bus = EventManager::Existing();
    if (!bus) return;
    bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &UpgradeButton::Refresh));
    std::erase_if(allButtons, [this](const Ref<UpgradeButton>& r) { return r.Get() == this; });
}

void UpgradeButton::OnDestroy() {
    Localization::RemoveListener(this);
    if (button) button->onClick.RemoveListener(clickListener_);
    // The registry must never hand out a row that is gone, even when the
    // disabled hook found no event bus and left early.
    std::erase_if(allButtons, [this](const Ref<UpgradeButton>& r) { return !r || r.Get() == this; });
}

void UpgradeButton::ForgetDeadRows() {
    std::erase_if(allButtons, [](const Ref<UpgradeButton>& r) { return !r; });
}

int32_t UpgradeButton::GetLevel() const {
    return GetLevel(type);
}

void UpgradeButton::SetLevel(int32_t level) {
    Prefs::SetInt(KeyOf(type), level);
}

void UpgradeButton::Refresh(GameEvent, Component*, const std::any&) {
    RefreshRow();
}

void UpgradeButton::RefreshRow() {
    level_ = GetLevel();
    if (prices.empty()) {
        // Scene files cannot give an empty table; one set from code leaves
        // the next level unaffordable rather than free.
        Log::Error("UpgradeButton: the price table is empty; the next level is not for sale", this);
        price_ = std::numeric_limits<int32_t>::max();
    } else {
        // Levels past the end of the table keep paying the last price: with prices 100, 200, 300,
        // level 1 costs 200 and level 5 is cut to index 2, 300. The inner max matters because a
        // negative level cast to size_t would become huge.
        const size_t index = std::min(static_cast<size_t>(std::max(level_, 0)), prices.size() - 1);
        price_ = prices[index];
    }
    if (priceText) priceText->text = FormatComposite(priceFormat, price_);
    if (levelText)
        levelText->text = FormatComposite(
            levelFormatKey.empty() ? levelFormat : Localization::Get(levelFormatKey), level_ + 1);

    // One face for every row: the ad face as soon as some row that was
    // bought at least once costs more than the player has.
    const Profile* profile = Profile::Instance();
    const int32_t coins = profile ? profile->Coins() : 0;
    bool adFace = false;
    for (const Ref<UpgradeButton>& ref : allButtons) {
        const UpgradeButton* row = ref.Get();
        // Rows never bought do not count. With 150 coins, a level 2 row priced 200 brings up the
        // ad face, while a level 0 row priced 200 does not.
        if (!row || row->level_ < 1) continue;
        if (row->price_ > coins) {
            adFace = true;
            break;
        }
    }
    if (rvGroup) rvGroup->SetActive(adFace);
    if (priceGroup) priceGroup->SetActive(!adFace);
}

void UpgradeButton::OnClick() {
    isAdInProgress = true;
    Log::Error("触发广告点击", this);
    // The visible face decides how the click is paid, so the player gets what the row shows.
    if (rvGroup && rvGroup->ActiveSelf()) {
        // The ad outlasts this call and the row may be destroyed meanwhile; the reference then
        // yields null and the reward is dropped.
        Ref<UpgradeButton> self(this);
        ShowRewardedAd([self] {
            UpgradeButton* row = self.Get();
            Log::Error("升级前", row);
            if (row && row->isAdInProgress) row->LevelUp();
        });
        return;
    }
    Log::Error("又升级了", this);
    Profile* profile = Profile::Instance();
    // Still needed on the coin face, since a row never bought can cost more than the player has.
    // The click then buys nothing.
    if (!profile || profile->Coins() < price_) return;
    profile->SetCoins(profile->Coins() - price_);
    LevelUp();
}

void UpgradeButton::LevelUp() {
    Log::Error("升级！", this);
    // Stored first, because RefreshRow reads the level back from Prefs; listeners of OnUpgrade
    // therefore already find the new level there.
    SetLevel(level_ + 1);
    RefreshRow();
    OnUpgrade.Invoke(type);  // nothing happens without a listener
    if (auto* sfx = SoundManager::Instance()) sfx->PlaySFX("hit-08", 1.0f);
}

// Asks for the ad to load and leaves showing it to a routine that waits two seconds. A missing
// controller or an exception is only logged, and no level is granted.
void UpgradeButton::ShowRewardedAd(std::function<void()> onSuccess) {
    RewardAdController* ads = RewardAdController::Instance();
    if (!ads) {
        Log::Error("找不到广告控制器！", this);
        return;
    }
    try {
        ads->LoadRewardAd();
        StartRoutine(DelayedShowAd(std::move(onSuccess)));
    } catch (const std::exception& e) {
        Log::Error(std::string("广告调用失败: ") + e.what(), this);
    }
}

Routine UpgradeButton::DelayedShowAd(std::function<void()> onSuccess) {
    std::function<void()> success = std::move(onSuccess);
    Ref<UpgradeButton> self(this);
    co_await WaitSeconds{2.0f};
    try {
        // Fetched again after the wait, as the controller may have disappeared in those two
        // seconds.
        RewardAdController* ads = RewardAdController::Instance();
        if (!ads) throw std::runtime_error("the ad controller is gone");
        // May run on the ad SDK's thread, and more than once: it only picks
        // the continuation; the work runs on the main thread, in order.
        ads->ShowAd([success, self](bool ok) {
            if (ok) {
                // Copies success and self instead of moving them, so a repeated callback still
                // finds them intact.
                MainThreadDispatcher::RunOnMainThread([success, self] {
                    if (success) success();
                    if (auto* sfx = SoundManager::Instance()) sfx->PlaySFX("reward", 1.0f);
                    // Cleared after success has run. A second report of the same ad then finds the
                    // flag down and does not level up again, unless a new click has raised it.
                    if (UpgradeButton* row = self.Get()) row->isAdInProgress = false;
                });
            } else {
                Log::Info("广告未完整播放");
                MainThreadDispatcher::RunOnMainThread([] { Log::Info("请完整观看广告以获得奖励"); });
            }
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("延迟后广告展示失败: ") + e.what(), self.Get());
    }
}

void UpgradeButton::RefreshAllButtons() {
    Log::Error("刷新", this);
    for (const Ref<UpgradeButton>& ref : allButtons)
        if (UpgradeButton* row = ref.Get()) row->RefreshRow();
}

namespace orrin {
// Reads into a temporary list, so a failed or empty read leaves the existing prices untouched.
// Refusing an empty table here is what lets RefreshRow count on at least one price from a scene
// file.
bool FieldTraits<UpgradeButton::PriceTable>::Read(const Json& j, UpgradeButton::PriceTable& v,
                                                  FieldReadContext& ctx) {
    std::vector<int32_t> read;
    if (!FieldTraits<std::vector<int32_t>>::Read(j, read, ctx)) return false;
    if (read.empty()) return detail::Fail(ctx, "the price table is empty; it needs at least one price");
    v.assign(read.begin(), read.end());
    return true;
}
// Writes the same plain list of integers that Read accepts, so a saved table loads again.
Json FieldTraits<UpgradeButton::PriceTable>::Write(const UpgradeButton::PriceTable& v,
                                                   FieldWriteContext& ctx) {
    return FieldTraits<std::vector<int32_t>>::Write(v, ctx);
}
}  // namespace orrin
