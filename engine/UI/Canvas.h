#pragma once
#include <cstdint>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class RectTransform;

// The root of a UI tree drawn over the screen. A root canvas (one with no
// canvas above it) is scaled so that its reference resolution fits the
// screen (Application::ScreenWidth/Height), blending between fitting the
// width (matchWidthOrHeight 0) and the height (1); its rect is the screen in
// UI units and its world space is screen pixels. Canvases draw by sorting
// order, later-enabled ones on top among equals; a canvas inside another is
// part of that one.
class Canvas : public Behaviour {
public:
    int32_t sortingOrder = 0;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    ~Canvas() override;

    // Screen pixels per UI unit for the current screen.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    RectTransform* GetRectTransform() const;
    // Fits a root canvas to the screen now (the UI does it every frame).
    void Refresh();

    // Lays out every layout group under every canvas now, rather than at the
    // end of the frame.
    static void ForceUpdateCanvases();
    // Root canvases, bottom first (by sorting order, then enabling order).
    static void SortedRootCanvases(std::vector<Canvas*>& out);
    static const std::vector<Canvas*>& AllEnabled() { return enabled_; }

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "Canvas"; }
    static void Describe(TypeBuilder<Canvas>& b);

private:
    void Unregister();

    static inline std::vector<Canvas*> enabled_;
    static inline uint64_t nextSequence_ = 1;
    uint64_t sequence_ = 0;
    int fittedWidth_ = -1, fittedHeight_ = -1;
    float fittedScale_ = 0;
    bool warnedNoRect_ = false;
};

}  // namespace orrin
