/*
 * Stands in for a GPU with bitmaps in memory. DrawView and ReadPixels both find their picture
 * through TargetImage, which creates or resizes it on demand, while the screen's picture is sized
 * by BeginFrame. Each view replaces the recorded draw lists and shadow setup of the one before.
 */
#include "Render/NullRenderBackend.h"

#include <memory>

namespace orrin {
namespace {
struct NullTarget : GpuResource {
    Bitmap image;
};
}  // namespace

void NullRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    if (screen_.width != screenWidth || screen_.height != screenHeight) screen_ = Bitmap(screenWidth, screenHeight);
}

Bitmap* NullRenderBackend::TargetImage(const RenderTexture* target) {
    if (!target) return &screen_;
    auto& gpu = target->Gpu();
    auto* res = dynamic_cast<NullTarget*>(gpu.get());
    // Storage left by another back end, or none at all, is replaced; assigning to `gpu` destroys
    // the old object.
    if (!res || res->backend != Id()) {
        auto fresh = std::make_unique<NullTarget>();
        fresh->backend = Id();
        res = fresh.get();
        gpu = std::move(fresh);
    }
    if (res->image.width != target->Width() || res->image.height != target->Height())
        res->image = Bitmap(target->Width(), target->Height());
    return &res->image;
}

void NullRenderBackend::DrawView(const ViewPacket& view) {
    ++views_;
    Bitmap* img = TargetImage(view.target);
    // With other clear flags, or a skybox without settings, the picture keeps its earlier
    // contents.
    if (view.clearFlags == CameraClearFlags::SolidColor)
        img->Fill(view.background);
    else if (view.clearFlags == CameraClearFlags::Skybox && view.settings)
        img->Fill(view.settings->skyHorizonColor);
    lastOpaque_.assign(view.opaque.begin(), view.opaque.end());
    lastTransparent_.assign(view.transparent.begin(), view.transparent.end());
    lastCasters_.assign(view.casters.begin(), view.casters.end());
    lastShadow_ = view.shadow;
}

void NullRenderBackend::ClearScreen(Color color) { screen_.Fill(color); }

bool NullRenderBackend::ReadPixels(const RenderTexture* target, Bitmap& out) {
    Bitmap* img = TargetImage(target);
    // An empty picture fails before `out` is touched. A target never drawn to still gets storage
    // from TargetImage.
    if (img->IsEmpty()) return false;
    out.width = img->width;
    out.height = img->height;
    out.rgba.assign(img->rgba.begin(), img->rgba.end());
    return true;
}

}  // namespace orrin
