/*
 * Uses the reference in opened_ to choose between showing the existing panel and building one from
 * the template. The reference is set only once a SettingsPanel component has been found, so
 * Panel() gives null until then.
 */
#include "UI/Settings/SettingsButton.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Scene/SceneFile.h"
#include "UI/Settings/SettingsPanel.h"

void SettingsButton::Describe(orrin::TypeBuilder<SettingsButton>& b) {
    b.Field("panel", &SettingsButton::panel);
    b.Method("Open", &SettingsButton::Open);
}

void SettingsButton::Open() {
    if (SettingsPanel* open = opened_.Get()) {
        open->Open();
        return;
    }
    if (!panel) {
        orrin::Log::Warning("SettingsButton: no settings panel to open", this);
        return;
    }
    orrin::Node* made = orrin::Instantiate(*panel);
    SettingsPanel* settings = made ? made->GetComponent<SettingsPanel>() : nullptr;
    if (!settings) {
        orrin::Log::Warning("SettingsButton: the settings panel has no SettingsPanel", this);
        return;
    }
    // Open is not called on the fresh panel: it appears in whatever state Instantiate leaves it.
    opened_.Reset(settings);
}
