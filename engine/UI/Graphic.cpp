/*
 * Finds the rect a graphic is drawn in, tests points against it and computes the final colour.
 */
#include "UI/Graphic.h"

#include "Core/Node.h"
#include "UI/RectTransform.h"

namespace orrin {

void Graphic::Describe(TypeBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::GetRectTransform() const {
    RectTransform* r = rect_.Get();
    // The cached rect is looked up again once it is gone or belongs to another node.
    if (!r || r->GetNode() != GetNode()) {
        r = RectTransform::Of(GetNode());
        rect_.Reset(r);
    }
    return r;
}

bool Graphic::Contains(Vec2 screen) const {
    const RectTransform* r = GetRectTransform();
    return r && r->ContainsScreenPoint(screen);
}

Color Graphic::RenderColor(float groupAlpha) const {
    // Only alpha is clamped: 0.8 x 0.5 x 0.5 gives 0.2.
    return Color{color.r * tint.r, color.g * tint.g, color.b * tint.b,
                 Math::Clamp01(color.a * tint.a * groupAlpha)};
}

}  // namespace orrin
