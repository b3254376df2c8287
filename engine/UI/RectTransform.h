#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "UI/Rect.h"

namespace orrin {

class Button;
class CanvasGroup;
class Graphic;
class RectMask2D;
class RectTransform;

namespace detail {
// The anchored position a scene file gives: applied once the parent's rect is
// known, after which the node's local position holds it.
struct PendingAnchoredPosition {
    RectTransform* owner = nullptr;
    Vec2 value{0.0f};
    bool pending = false;
};
}  // namespace detail

// The rectangle of a UI node, placed in its parent's rectangle by anchors.
//
// The node's local position stays the one truth about where the node is (so
// tweens and reparenting keep working); the anchored position is the pivot's
// offset from the anchor point in the parent's rect, read from and written
// into that local position. When a rect changes size, the rects below it keep
// their anchored positions, so stretched and anchored children follow it.
//
// Under a canvas, world space is screen pixels from the bottom-left corner.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() { anchoredPosition_.owner = this; }

    static RectTransform* Of(const Node* node);

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition() const;
    // The lower-left and upper-right corners relative to the anchors.
    Vec2 OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
    Vec2 OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_); }

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Sets the width or height, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the node's own space (the pivot is the origin).
    Rect GetRect() const;
    float Width() const { return GetRect().width; }
    float Height() const { return GetRect().height; }
    // Lower-left, upper-left, upper-right, lower-right.
    void GetLocalCorners(Vec3 out[4]) const;
    void GetWorldCorners(Vec3 out[4]) const;
    // The smallest world-space rectangle around the world corners.
    Rect WorldRect() const;

    // Where this rect's pivot is, in the local space of `space`.
    Vec2 PositionIn(const RectTransform& space) const;
    // A screen point in this rect's local space.
    Vec2 ScreenPointToLocalPoint(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    RectTransform* ParentRect() const;

    // Laying out children: one axis of a child placed from its parent's
    // upper-left corner, keeping what lies below it in place.
    void SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size);

    const char* TypeName() const override { return "RectTransform"; }
    static void Describe(TypeBuilder<RectTransform>& b);

    // Applies an anchored position from a scene file now that the parent is known.
    void ApplyPendingPosition() const;

    // For walks over a UI tree that carry the parent's rect down: the rect
    // GetRect would give under a parent of rect `parent` (null: no parent rect).
    Rect RectWithin(const Rect* parent) const;
    // The UI components on this node, looked up once and again only when the
    // node's components change; `mixed` when it has more than one of a kind.
    struct Parts {
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
        Graphic* graphic = nullptr;
        Button* button = nullptr;
        bool mixed = false;
    };
    const Parts& UIParts() const;

private:
    Vec2 AnchorReference() const;
    Vec2 LocalXY() const;
    void SetLocalXY(Vec2 v);
    // A change of this rect keeps the anchored positions of it and of every rect below.
    void BeginChange();
    void EndChange();
    static void SaveBelow(const Node* node);
    static void RestoreBelow(const Node* node);

    Vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f}, sizeDelta_{100.0f};
    mutable detail::PendingAnchoredPosition anchoredPosition_;
    Vec2 saved_{0.0f};

    mutable Parts parts_;
    mutable size_t scannedComponents_ = static_cast<size_t>(-1);
    mutable Ref<Object> partRefs_[4];
};

// [x, y] from a file; written as null once applied (the node's position holds it).
template <>
struct FieldTraits<detail::PendingAnchoredPosition> {
    static bool Read(const Json& j, detail::PendingAnchoredPosition& v, FieldReadContext& ctx);
    static Json Write(const detail::PendingAnchoredPosition& v, FieldWriteContext&);
};

}  // namespace orrin
