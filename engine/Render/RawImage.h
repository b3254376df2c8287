#pragma once
#include <memory>

#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Render/Camera.h"
#include "Render/Texture.h"
#include "UI/Graphic.h"

namespace orrin {

// A texture shown as it is over its rect, tinted by its colour: a picture
// loaded by path, or, with `source` set, whatever that camera draws into its
// target texture this frame (a 3D model inside a menu). Unlike an image it
// does not go through the sprite atlas, so a render target shows the frame
// it was drawn in. Without a texture it draws nothing.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Ref<Camera> source;  // wins over `texture` while it has a target texture

    // What it shows this frame; null when there is nothing to show.
    std::shared_ptr<Texture> MainTexture() const;

    const char* TypeName() const override { return "RawImage"; }
    static void Describe(TypeBuilder<RawImage>& b);
};

}  // namespace orrin
