/*
 * Enters the progression enums and component classes in the type registry under text names. Each
 * name is tied to its C++ type by hand here, so a class left out of the list is not registered by
 * this function. What a class exposes is not listed here: LevelBar, for one, names its fields in
 * its own Describe.
 */
#include "UI/ProgressionTypes.h"

#include "Core/TypeRegistry.h"
#include "UI/LevelBar/LevelBar.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/ArenaLook.h"
#include "UI/Shop/ArenaStage.h"
#include "UI/Shop/CaptureSkin.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Shop/OutfitWearer.h"
#include "UI/Shop/Turntable.h"
#include "UI/Shop/ShopButton.h"
#include "UI/Shop/ShopItemView.h"
#include "UI/Shop/ShopScene.h"
#include "UI/UnlockSkin/RewardArena.h"
#include "UI/UnlockSkin/RewardFlow.h"
#include "UI/UnlockSkin/RewardSkin.h"
#include "UI/Upgrades/HideOnLevelStart.h"
#include "UI/Upgrades/UpgradeButton.h"
#include "UI/Upgrades/UpgradePanel.h"
#include "UI/Upgrades/UpgradeType.h"

void RegisterProgressionTypes(orrin::TypeRegistry& registry) {
    // Each name is paired with a number written out here, not taken from the enumerators, so a
    // change to the order or values of UpgradeType has to be made in this table too.
    registry.RegisterEnum<UpgradeType>(
        "UpgradeType", {{"PipeLength", 0}, {"WaterRange", 1}, {"WaterAmount", 2}, {"WaterQuality", 3}});
    // The enum is nested in ArenaItem but registered under its bare name, so a second nested enum
    // called ArenaSaveKey would need another name.
    registry.RegisterEnum<ArenaItem::ArenaSaveKey>("ArenaSaveKey",
                                                   {{"LastArenaKey", 0}, {"NewestArenaKey", 1}});

    // The strings stand apart from the template arguments: renaming a class in C++ leaves its
    // registered name unchanged until the string is edited as well.
    registry.Register<UpgradeButton>("UpgradeButton");
    registry.Register<UpgradePanel>("UpgradePanel");
    registry.Register<HideOnLevelStart>("HideOnLevelStart");
    registry.Register<OutfitItem>("OutfitItem");
    registry.Register<ArenaItem>("ArenaItem");
    registry.Register<ShopScene>("ShopScene");
    registry.Register<ShopItemView>("ShopItemView");
    registry.Register<ShopButton>("ShopButton");
    registry.Register<CaptureSkin>("CaptureSkin");
    registry.Register<OutfitWearer>("OutfitWearer");
    registry.Register<Turntable>("Turntable");
    registry.Register<ArenaStage>("ArenaStage");
    registry.Register<ArenaLook>("ArenaLook");
    registry.Register<RewardSkin>("RewardSkin");
    registry.Register<RewardArena>("RewardArena");
    registry.Register<RewardFlow>("RewardFlow");
    // The same text that LevelBar::TypeName returns; the two are separate literals and have to be
    // changed together.
    registry.Register<LevelBar>("LevelBar");
}
