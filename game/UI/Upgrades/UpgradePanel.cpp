/*
 * Ignores every argument, so a null button changes nothing.
 */
#include "UI/Upgrades/UpgradePanel.h"

int32_t UpgradePanel::GetUpdradeLevel(const std::string&) {
    // Below 0, the lowest real level.
    return -1;
}

void UpgradePanel::OnMorePowerClicked(UpgradeButton*) {}

void UpgradePanel::OnMoreSpeedClicked(UpgradeButton*) {}

void UpgradePanel::OnMoreStarClicked(UpgradeButton*) {}
