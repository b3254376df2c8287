/*
 * Registers the settings panel and its button with the registry passed in, each under a text name.
 */
#include "UI/Settings/SettingsTypes.h"

#include "Core/TypeRegistry.h"
#include "UI/Settings/SettingsButton.h"
#include "UI/Settings/SettingsPanel.h"

void RegisterSettingsTypes(orrin::TypeRegistry& registry) {
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<SettingsButton>("SettingsButton");
}
