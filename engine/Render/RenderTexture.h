#pragma once
#include <string>

#include "Render/Texture.h"

namespace orrin {

// An off-screen target a camera draws into (skin previews, 3D inside the UI,
// screenshots); materials and UI images may show it like any texture.
class RenderTexture : public Texture {
public:
    // `depthBits` 0 gives a target without a depth buffer; otherwise 24 bits.
    RenderTexture(int width, int height, int depthBits = 24, std::string name = "RenderTexture");
    bool IsRenderTarget() const override { return true; }
    int DepthBits() const { return depthBits_; }
    void Resize(int width, int height);

private:
    int depthBits_;
};

}  // namespace orrin
