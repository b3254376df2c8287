/*
 * Works out the quad an image covers on screen. VisibleQuad takes the node's rect, trims it
 * together with the texture coordinates when the image is filled, and carries the corners to world
 * space. The fill amount is cleaned on reading as well as on setting, because the described field
 * can be filled without going through the setter.
 */
#include "UI/Image.h"

#include <cmath>

#include "Core/Node.h"
#include "UI/RectTransform.h"

namespace orrin {

void Image::Describe(TypeBuilder<Image>& b) {
    b.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount_);
}

namespace {
// Not-a-number is tested first, since comparisons with it are false and a clamp need not catch it.
float Fraction(float v) { return std::isnan(v) ? 0.0f : Math::Clamp01(v); }
}  // namespace

float Image::FillAmount() const { return Fraction(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Fraction(amount); }

void Image::VisibleQuad(Vec3 corners[4], Vec2& uvMin, Vec2& uvMax) const {
    uvMin = Vec2(0.0f);
    uvMax = Vec2(1.0f);
    const RectTransform* rt = GetRectTransform();
    if (!rt) {
        for (int i = 0; i < 4; ++i) corners[i] = Vec3(0.0f);
        return;
    }
    Rect r = rt->GetRect();
    if (type == Type::Filled) {
        const float f = FillAmount();
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        const bool fromFar = fillOrigin == 1;
        Vec2 min = r.Min(), max = r.Max();
        // Rect and texture lose the same fraction, so the sprite is cut, not squeezed. For x from
        // -100 to 100 and f = 0.25 from the far side, min x becomes 50 and uvMin.x 0.75.
        if (fromFar) {
            min[axis] = max[axis] - r.Size()[axis] * f;
            uvMin[axis] = 1.0f - f;
        } else {
            max[axis] = min[axis] + r.Size()[axis] * f;
            uvMax[axis] = f;
        }
        r = Rect::MinMax(min, max);
    }
    corners[0] = Vec3(r.x, r.y, 0);
    corners[1] = Vec3(r.x, r.y + r.height, 0);
    corners[2] = Vec3(r.x + r.width, r.y + r.height, 0);
    corners[3] = Vec3(r.x + r.width, r.y, 0);
    const Mat4 m = GetNode()->LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = Vec3(m * Vec4(corners[i], 1.0f));
}

}  // namespace orrin
