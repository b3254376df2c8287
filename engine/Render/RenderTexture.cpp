/*
 * Keeps an off-screen target at least one pixel each way and raises its version when its size
 * changes.
 */
#include "Render/RenderTexture.h"

#include <algorithm>

namespace orrin {

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : Texture(std::move(name), std::max(1, width), std::max(1, height)), depthBits_(depthBits > 0 ? 24 : 0) {
    filter = FilterMode::Bilinear;
    wrap = WrapMode::Clamp;
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after clamping, so 0 by 0 on a 1 by 1 target changes nothing.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Touch();
}

}  // namespace orrin
