#pragma once
#include <memory>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class NodeTemplate;
}
class SettingsPanel;

// The gear on the warm-up HUD: brings the settings panel in on its first
// press (over the level, a root of the level's scene, so it goes with the
// scene's reload) and shows it again on later ones.
class SettingsButton : public orrin::Behaviour {
public:
    std::shared_ptr<orrin::NodeTemplate> panel;  // "UI/SettingsPanel"

    void Open();
    // The panel brought in, if it was.
    SettingsPanel* Panel() const { return opened_.Get(); }

    const char* TypeName() const override { return "SettingsButton"; }
    static void Describe(orrin::TypeBuilder<SettingsButton>& b);

private:
    orrin::Ref<SettingsPanel> opened_;
};
