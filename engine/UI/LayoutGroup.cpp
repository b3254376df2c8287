/*
 * Decides when a group lays out and gives derived groups the alignment arithmetic. Signature
 * hashes what a layout depends on; OnLateUpdate compares it with the value stored by the last
 * Rebuild and calls Arrange again only if they differ.
 */
#include "UI/LayoutGroup.h"

#include <bit>
#include <cstring>

namespace orrin {

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& b) {
    b.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::Mix(uint64_t& h, uint64_t v) {
    // The old hash is shifted into the new one, so the order of the calls matters: the same
    // children in another order give another signature.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

void LayoutGroup::Mix(uint64_t& h, float v) { Mix(h, static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }

int LayoutGroup::ChildCount() const {
    int n = 0;
    ForChildren([&](RectTransform&, int) { ++n; });
    return n;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    // The anchor value counts along rows of three. Value 5 gives 5 % 3 = 2, so 1.0 across, and 5 /
    // 3 = 1, so 0.5 down.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(const RectTransform& self, int axis, float required) const {
    const float withPadding = required + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = self.GetRect().Size()[axis];
    const float surplus = available - withPadding;
    // A block too large for the rect makes the surplus negative, so with centre alignment it
    // sticks out equally past both padded edges.
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

uint64_t LayoutGroup::Signature() const {
    uint64_t h = 1469598103934665603ull;
    const RectTransform* self = RectTransform::Of(GetNode());
    if (self) {
        const Vec2 size = self->GetRect().Size();
        Mix(h, size.x);
        Mix(h, size.y);
    }
    Mix(h, padding.left);
    Mix(h, padding.right);
    Mix(h, padding.top);
    Mix(h, padding.bottom);
    Mix(h, static_cast<uint64_t>(childAlignment));
    HashSettings(h);
    ForChildren([&](RectTransform& r, int) {
        Mix(h, r.GetNode()->GetId());
        Mix(h, r.SizeDelta().x);
        Mix(h, r.SizeDelta().y);
        Mix(h, r.Pivot().x);
        Mix(h, r.Pivot().y);
    });
    return h;
}

void LayoutGroup::Rebuild() {
    RectTransform* self = RectTransform::Of(GetNode());
    if (!self) return;
    Arrange(*self);
    // Taken after the layout, so the sizes it gave the children count as settled.
    signature_ = Signature();
}

void LayoutGroup::OnEnable() { Rebuild(); }

void LayoutGroup::OnLateUpdate() {
    if (Signature() != signature_) Rebuild();
}

void LayoutGroup::ForceRebuildLayoutImmediate(Node* root) {
    if (!root || !root->ActiveInHierarchy()) return;
    // The group here goes before those below, because placing a child can resize it and an inner
    // group reads its own rect.
    for (const auto& c : root->Components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->Enabled()) g->Rebuild();
    for (size_t i = 0; i < root->Children().size(); ++i) ForceRebuildLayoutImmediate(root->Children()[i].get());
}

}  // namespace orrin
