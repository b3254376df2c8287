/*
 * Lays out a row or column one axis at a time. On the cross axis ArrangeLine places each child by
 * itself within the padded rect; on the main axis it walks a running position from the left or top
 * padding. Each placement goes through SetInsetAndSizeFromParentEdge, which also anchors the child
 * to the parent's upper-left corner. HashSettings feeds these settings to the base class's change
 * check, so a changed setting leads to a new layout.
 */
#include "UI/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

namespace orrin {

void HorizontalOrVerticalLayoutGroup::Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b) {
    b.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::HashSettings(uint64_t& h) const {
    Mix(h, spacing);
    // Each flag gets its own bit, so no two combinations mix in the same number. A setting that
    // ArrangeLine reads but this leaves out would not trigger a layout when changed.
    Mix(h, static_cast<uint64_t>(childForceExpandWidth | childForceExpandHeight << 1 | childControlWidth << 2 |
                                 childControlHeight << 3));
}

void HorizontalOrVerticalLayoutGroup::ArrangeLine(RectTransform& self, bool vertical) {
    const int n = ChildCount();
    if (n == 0) return;
    const Vec2 size = self.GetRect().Size();
    // Children have no preferred size of their own here: the size a child has
    // is its preferred size, and force-expand makes it flexible.
    for (int axis = 0; axis < 2; ++axis) {
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        const float alignment = AlignmentOnAxis(axis);
        const auto along = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
        const float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
        const bool mainAxis = (axis == 1) == vertical;
        if (!mainAxis) {
            const float inner = size[axis] - pad;
            ForChildren([&](RectTransform& child, int) {
                const float own = child.SizeDelta()[axis];
                // A child larger than the inner room keeps its size even with expand, so the slot
                // is never smaller than the child.
                const float required = expand ? std::max(inner, own) : own;
                const float start = StartOffset(self, axis, required);
                // With inner 100, own 40, expand and centre alignment, an uncontrolled child moves
                // (100 - 40) * 0.5 = 30 into its slot. Without expand the slot equals the child,
                // and StartOffset alone does the aligning.
                if (control)
                    child.SetInsetAndSizeFromParentEdge(along, start, required);
                else
                    child.SetInsetAndSizeFromParentEdge(along, start + (required - own) * alignment, own);
            });
            continue;
        }
        float total = pad + spacing * (n - 1);
        ForChildren([&](RectTransform& child, int) { total += child.SizeDelta()[axis]; });
        const float surplus = size[axis] - total;
        float pos = axis == 0 ? padding.left : padding.top;
        float share = 0;
        // Width 300, spacing 10 and three children of 60 make total 200, so expand gives each slot
        // 100 / 3 more. StartOffset adds the padding itself and so takes the total without it.
        // Children that overflow start at the padding edge, whatever the alignment.
        if (surplus > 0) {
            if (expand)
                share = surplus / n;
            else
                pos = StartOffset(self, axis, total - pad);
        }
        ForChildren([&](RectTransform& child, int) {
            const float own = child.SizeDelta()[axis];
            const float slot = own + share;
            if (control)
                child.SetInsetAndSizeFromParentEdge(along, pos, slot);
            else
                child.SetInsetAndSizeFromParentEdge(along, pos + (slot - own) * alignment, own);
            pos += slot + spacing;
        });
    }
}

}  // namespace orrin
