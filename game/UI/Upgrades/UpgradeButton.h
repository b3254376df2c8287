#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/Routine.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "Scene/PersistentCall.h"
#include "UI/Upgrades/UpgradeType.h"

namespace orrin {
class Button;
class Text;
}  // namespace orrin

// One row of the upgrade panel. The class-wide part is the storage contract
// of the upgrade levels: a level starts at 0, never falls, and lives in the
// store under UPGRADE_KEY_PREFIX + the type's name.
//
// A row sells the next level of its upgrade for coins, or, once any bought
// upgrade costs more than the player has, for watching a rewarded ad: every
// registered row then shows its ad face.
class UpgradeButton : public orrin::Behaviour {
public:
    static inline const std::string UPGRADE_KEY_PREFIX = "UPGRADE_KEY_PREFIX_";
    // Told the type that has just levelled up.
    static inline orrin::Event<UpgradeType> OnUpgrade;

    // The stored level of `type`, 0 when it was never bought (or when the
    // stored value is outside 0..MAX_STORED_LEVEL, which says so once).
    static int32_t GetLevel(UpgradeType type);
    // Far beyond any level bought in play (past the price table every level
    // costs its last price).
    static constexpr int32_t MAX_STORED_LEVEL = 10000;
    static std::string KeyOf(UpgradeType type) { return UPGRADE_KEY_PREFIX + UpgradeTypeName(type); }

    // The price of the next level, indexed by the current level; the last
    // entry holds for every level past the end. A scene file may not give an
    // empty table.
    struct PriceTable : std::vector<int32_t> {
        using std::vector<int32_t>::vector;
    };

    UpgradeType type = UpgradeType::PipeLength;
    std::string priceFormat = "{0}$";
    std::string levelFormat = "LVL <b>{0}</b>";
    // When set, the level label's format comes from the texts in the player's
    // language, and the row follows a change of language at once.
    std::string levelFormatKey;
    PriceTable prices{100, 500, 800, 1000, 1500, 2000, 3000, 4000, 5000, 8000, 10000};
    orrin::Ref<orrin::Text> priceText;
    orrin::Ref<orrin::Text> levelText;
    orrin::Ref<orrin::Node> priceGroup;  // the coin face
    orrin::Ref<orrin::Node> rvGroup;     // the rewarded-ad face
    orrin::Ref<orrin::Button> button;    // on the row's own node, found at creation

    // The rows taking part in the face choice, in registration order. A row
    // registers once, when it is created, and leaves when it is disabled.
    static inline std::vector<orrin::Ref<UpgradeButton>> allButtons;

    // Set by every click; cleared by the first success of a rewarded ad, so
    // one showing grants one level however often the ad reports success.
    bool isAdInProgress = false;

    int32_t Price() const { return price_; }
    int32_t Level() const { return level_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "UpgradeButton"; }
    static void Describe(orrin::TypeBuilder<UpgradeButton>& b);

private:
    void OnClick();
    void LevelUp();
    void Refresh(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void SetLevel(int32_t level);
    int32_t GetLevel() const;
    void ShowRewardedAd(std::function<void()> onSuccess);
    orrin::Routine DelayedShowAd(std::function<void()> onSuccess);
    void RefreshAllButtons();

    void RefreshRow();
    // Drops rows that are gone (a row destroyed while the event bus was
    // already shut down never got to leave).
    static void ForgetDeadRows();

    int32_t price_ = 0;
    int32_t level_ = 0;
    int clickListener_ = 0;
};

namespace orrin {
// A list of integers that must not be empty.
template <>
struct FieldTraits<UpgradeButton::PriceTable> {
    static bool Read(const Json& j, UpgradeButton::PriceTable& v, FieldReadContext& ctx);
    static Json Write(const UpgradeButton::PriceTable& v, FieldWriteContext& ctx);
};
}  // namespace orrin
