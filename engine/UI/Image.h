#pragma once
#include <memory>

#include "Core/TypeRegistry.h"
#include "UI/Graphic.h"
#include "Scene/SceneFile.h"
#include "UI/Sprite.h"

namespace orrin {

// A sprite (or a plain colour when there is none) stretched over its rect. A
// filled image shows only the fill amount of it, cut horizontally or
// vertically from the fill origin.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0: from the left (horizontal) or bottom (vertical); 1: from the right or top.
    int32_t fillOrigin = 0;

    // Always within [0, 1]; not a number reads as 0.
    float FillAmount() const;
    void SetFillAmount(float amount);

    // The part of the rect to draw, in world space (screen pixels):
    // lower-left, upper-left, upper-right, lower-right, with the sprite's
    // texture coordinates of the lower-left and upper-right corners.
    void VisibleQuad(Vec3 corners[4], Vec2& uvMin, Vec2& uvMax) const;

    const char* TypeName() const override { return "Image"; }
    static void Describe(TypeBuilder<Image>& b);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace orrin
