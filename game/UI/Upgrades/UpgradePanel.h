#pragma once
#include <cstdint>
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

class UpgradeButton;

// The panel that holds the upgrade rows. Its entry points are kept for scene
// bindings; none of them does anything.
class UpgradePanel : public orrin::Behaviour {
public:
    // -1 for any id: levels are read through UpgradeButton::GetLevel.
    static int32_t GetUpdradeLevel(const std::string& id);
    void OnMorePowerClicked(UpgradeButton* button);
    void OnMoreSpeedClicked(UpgradeButton* button);
    void OnMoreStarClicked(UpgradeButton* button);

    void OnCreate() override {}

    const char* TypeName() const override { return "UpgradePanel"; }
    static void Describe(orrin::TypeBuilder<UpgradePanel>&) {}
};
