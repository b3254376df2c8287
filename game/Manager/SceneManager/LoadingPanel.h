#pragma once
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class CanvasGroup;
class Node;
class RectTransform;
}  // namespace orrin

// The full-screen overlay that hides scene switches. It is made from the
// "LoadingPanel" template once and lives across every scene load.
class LoadingPanel : public orrin::Behaviour {
public:
    orrin::Ref<orrin::CanvasGroup> CanvasGroup;     // the overlay's opacity
    orrin::Ref<orrin::Node> loadingObject;          // the visible "loading" content
    orrin::Ref<orrin::Node> shieldObject;           // blocks touches, shows nothing
    orrin::Ref<orrin::RectTransform> bannerShield;  // strip kept for a banner ad

    // The live panel, or null.
    static LoadingPanel* Instance() { return instance_.Get(); }

    // Sizes the banner strip for the screen's density and shows it.
    void ShowBannerShield();
    // The strip's height in pixels for a screen width and dpi.
    static float BannerShieldHeight(int screenWidth, float screenDpi);

    void OnCreate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "LoadingPanel"; }
    static void Describe(orrin::TypeBuilder<LoadingPanel>& b);

private:
    static inline orrin::Ref<LoadingPanel> instance_;
};
