/*
 * Picks the texture drawn each frame: the source camera's target when it has one, otherwise the
 * assigned picture.
 */
#include "Render/RawImage.h"

#include "Scene/SceneFile.h"

namespace orrin {

void RawImage::Describe(TypeBuilder<RawImage>& b) {
    b.Base<Graphic>().Field("texture", &RawImage::texture).Field("source", &RawImage::source);
}

std::shared_ptr<Texture> RawImage::MainTexture() const {
    if (const Camera* cam = source.Get(); cam && cam->targetTexture) return cam->targetTexture;
    return texture;
}

}  // namespace orrin
