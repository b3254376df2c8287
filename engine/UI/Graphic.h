#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class RectTransform;

// Something drawn in a rect: an image or a text. It receives the pointer
// while it is a raycast target.
class Graphic : public Behaviour {
public:
    Color color;
    bool raycastTarget = true;

    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = Math::Clamp01(a); }

    // A colour the widget's state lays over `color` (a button's pressed or
    // disabled tint); the widget's own colour stays what the game set.
    Color tint;

    RectTransform* GetRectTransform() const;
    // Whether a screen point falls inside the rect.
    bool Contains(Vec2 screen) const;
    // What the renderer draws with: colour × tint, alpha × the groups' alpha.
    Color RenderColor(float groupAlpha) const;

    static void Describe(TypeBuilder<Graphic>& b);

private:
    mutable Ref<RectTransform> rect_;
};

}  // namespace orrin
