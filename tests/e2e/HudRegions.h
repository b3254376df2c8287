#pragma once
#include "ShotCheck.h"

namespace orrin::test {

// The gameplay scene's HUD at the default 540 x 960 window (half the
// 1080 x 1920 reference of tools/MakeLevels.py's HUD), in window pixels.
namespace hud {
constexpr ShotCheck::Region kCoinIcon{30, 38, 70, 78};
constexpr ShotCheck::Region kCoinsPanel{20, 30, 185, 85};
constexpr ShotCheck::Region kGemIcon{400, 38, 440, 78};
constexpr ShotCheck::Region kLevelCaption{150, 100, 390, 160};
constexpr ShotCheck::Region kTankFill{38, 330, 66, 560};
// The store's account chip (assets/UI/MainUI.json) in the top bar between
// the coin and gem counters, and its orange LOG IN button.
constexpr ShotCheck::Region kAccountChip{196, 32, 380, 84};
constexpr ShotCheck::Region kAccountLogIn{282, 44, 326, 70};
// The settings gear of the warm-up, above the SHOP button.
constexpr ShotCheck::Region kSettingsGear{450, 475, 520, 545};
}  // namespace hud

}  // namespace orrin::test
