#pragma once
#include <vector>

#include "Render/RenderBackend.h"

namespace orrin {

// Headless drawing: no GPU. Targets are pictures in memory that clears fill
// (SolidColor with the background, Skybox with the sky's horizon colour);
// geometry is not rasterised. Keeps what the last view asked for, so tests
// can check culling and sorting without a window.
class NullRenderBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    bool IsGpu() const override { return false; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void DrawView(const ViewPacket& view) override;
    void ClearScreen(Color color) override;
    bool ReadPixels(const RenderTexture* target, Bitmap& out) override;
    void SetAntiAliasing(int samples) override { samples_ = samples; }
    void SetResolutionScale(float scale) override { resolutionScale_ = scale; }

    // The draw lists of the last view.
    const std::vector<DrawItem>& LastOpaque() const { return lastOpaque_; }
    const std::vector<DrawItem>& LastTransparent() const { return lastTransparent_; }
    const std::vector<DrawItem>& LastCasters() const { return lastCasters_; }
    const ShadowSetup& LastShadow() const { return lastShadow_; }
    int ViewsDrawn() const { return views_; }
    // As the render system last asked for them.
    int AntiAliasing() const { return samples_; }
    float ResolutionScale() const { return resolutionScale_; }

private:
    Bitmap* TargetImage(const RenderTexture* target);
    Bitmap screen_;
    std::vector<DrawItem> lastOpaque_, lastTransparent_, lastCasters_;
    ShadowSetup lastShadow_;
    int views_ = 0;
    int samples_ = -1;
    float resolutionScale_ = 1;
};

}  // namespace orrin
