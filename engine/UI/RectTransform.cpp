/*
 * Computes UI rects from anchors, pivot and size, and keeps nodes in place when those change. The
 * node's local position is the real state; an anchored position is that position measured from
 * AnchorReference. Since the reference moves with the parent's rect, setters of anchors, pivot or
 * size run between BeginChange and EndChange, which save the anchored positions here and below and
 * then restore them. A position read from a file waits as pending until the parent can place it.
 */
#include "UI/RectTransform.h"

#include <algorithm>

#include "Core/Node.h"
#include "UI/Button.h"
#include "UI/CanvasGroup.h"
#include "UI/Graphic.h"
#include "UI/RectMask2D.h"

namespace orrin {

void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

bool FieldTraits<detail::PendingAnchoredPosition>::Read(const Json& j, detail::PendingAnchoredPosition& v,
                                                         FieldReadContext& ctx) {
    // Null is what Write gives when nothing is pending, so the node's own position then stands.
    if (j.is_null()) {
        v.pending = false;
        return true;
    }
    if (!ReadFloats<2>(j, &v.value.x, ctx)) return false;
    v.pending = true;
    RectTransform* owner = v.owner;
    // Once every node of the file exists, the parent's rect can place it.
    ctx.fixups.push_back([owner](std::string&) {
        if (owner) owner->ApplyPendingPosition();
        return true;
    });
    return true;
}

Json FieldTraits<detail::PendingAnchoredPosition>::Write(const detail::PendingAnchoredPosition& v,
                                                         FieldWriteContext&) {
    if (!v.pending) return nullptr;
    return Json::array({v.value.x, v.value.y});
}

RectTransform* RectTransform::Of(const Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

RectTransform* RectTransform::ParentRect() const {
    const Node* n = GetNode();
    return n ? Of(n->GetParent()) : nullptr;
}

Rect RectTransform::RectWithin(const Rect* parent) const {
    const Vec2 parentSize = parent ? parent->Size() : Vec2(0.0f);
    // Anchors are fractions of the parent and sizeDelta is added on top: a parent 800 wide,
    // anchors 0.25 to 0.75 and a delta of -20 give 380. Without a parent the size is sizeDelta
    // alone.
    const Vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    // The rect is in the node's own space with the pivot at the origin, so a pivot of 0.5 and a
    // width of 380 start it at -190.
    return Rect(-pivot_ * size, size);
}

Rect RectTransform::GetRect() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return RectWithin(nullptr);
    const Rect pr = parent->GetRect();
    return RectWithin(&pr);
}

// Caches which UI components sit on the node, so the casts run again only when the component count
// changes or a cached part has been destroyed.
const RectTransform::Parts& RectTransform::UIParts() const {
    const Node* n = GetNode();
    if (!n) return parts_;
    bool stale = n->Components().size() != scannedComponents_;
    // A part destroyed since the last look leaves a null reference behind.
    const Object* cached[4] = {parts_.group, parts_.mask, parts_.graphic, parts_.button};
    for (int i = 0; i < 4 && !stale; ++i) stale = cached[i] && !partRefs_[i];
    if (!stale) return parts_;
    parts_ = Parts{};
    // The first component of each kind is kept, and a second one only sets mixed, which tells that
    // the cached pointers do not cover everything on the node.
    int counts[4] = {};
    for (const auto& c : n->Components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
            if (!counts[0]++) parts_.group = g;
        } else if (auto* m = dynamic_cast<RectMask2D*>(comp)) {
            if (!counts[1]++) parts_.mask = m;
        } else if (auto* gr = dynamic_cast<Graphic*>(comp)) {
            if (!counts[2]++) parts_.graphic = gr;
        } else if (auto* b = dynamic_cast<Button*>(comp)) {
            if (!counts[3]++) parts_.button = b;
        }
    }
    parts_.mixed = counts[0] > 1 || counts[1] > 1 || counts[2] > 1 || counts[3] > 1;
    // The references follow the objects' lifetime, which the plain pointers in parts_ cannot; the
    // staleness test above compares the two.
    partRefs_[0].Reset(parts_.group);
    partRefs_[1].Reset(parts_.mask);
    partRefs_[2].Reset(parts_.graphic);
    partRefs_[3].Reset(parts_.button);
    scannedComponents_ = n->Components().size();
    return parts_;
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return Vec2(0.0f);
    const Rect pr = parent->GetRect();
    // The pivot picks a point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4,
    // which is 200 from the left edge of a parent 500 wide.
    const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.Min() + pr.Size() * anchor;
}

Vec2 RectTransform::LocalXY() const {
    const Node* n = GetNode();
    return n ? Vec2(n->LocalPosition()) : Vec2(0.0f);
}

void RectTransform::SetLocalXY(Vec2 v) {
    Node* n = GetNode();
    if (!n) return;
    Vec3 p = n->LocalPosition();
    // An unchanged position is not written back, so repeated layouts leave the node alone.
    if (p.x == v.x && p.y == v.y) return;
    p.x = v.x;
    p.y = v.y;
    n->SetLocalPosition(p);
}

void RectTransform::ApplyPendingPosition() const {
    // Without a node the value stays pending, so a later call can still place it.
    if (!anchoredPosition_.pending || !GetNode()) return;
    anchoredPosition_.pending = false;
    const_cast<RectTransform*>(this)->SetLocalXY(AnchorReference() + anchoredPosition_.value);
}

Vec2 RectTransform::AnchoredPosition() const {
    ApplyPendingPosition();
    return LocalXY() - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // An explicit position replaces one still waiting from the file; left pending, it would
    // overwrite this one later.
    anchoredPosition_.pending = false;
    SetLocalXY(AnchorReference() + v);
}

void RectTransform::SaveBelow(const Node* node) {
    for (const auto& child : node->Children()) {
        RectTransform* r = Of(child.get());
        if (!r) continue;
        // Reading through AnchoredPosition also settles a pending position, while the parent still
        // has its old rect.
        r->saved_ = r->AnchoredPosition();
        // Only a stretched child changes size with its parent and moves what is below it.
        if (r->anchorMin_ != r->anchorMax_) SaveBelow(child.get());
    }
}

void RectTransform::RestoreBelow(const Node* node) {
    for (const auto& child : node->Children()) {
        RectTransform* r = Of(child.get());
        if (!r) continue;
        r->SetLocalXY(r->AnchorReference() + r->saved_);
        if (r->anchorMin_ != r->anchorMax_) RestoreBelow(child.get());
    }
}

// Call this before touching anchors, pivot or size, and EndChange after. The saved values are
// measured against the old rects and would be wrong if taken later.
void RectTransform::BeginChange() {
    saved_ = AnchoredPosition();
    if (const Node* n = GetNode()) SaveBelow(n);
}

void RectTransform::EndChange() {
    // The fields now hold their new values, so the same anchored position gives a new local one.
    SetLocalXY(AnchorReference() + saved_);
    if (const Node* n = GetNode()) RestoreBelow(n);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    BeginChange();
    anchorMin_ = min;
    anchorMax_ = max;
    EndChange();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == pivot_) return;
    BeginChange();
    pivot_ = v;
    EndChange();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    BeginChange();
    sizeDelta_ = v;
    EndChange();
}

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - OffsetMin();
    // Moving the lower-left offset must leave the upper-right edge where it is. With pivot 0.5 and
    // an offset of 10, the size shrinks by 10 and the position moves by 5.
    const Vec2 position = AnchoredPosition() + offset * (Vec2(1.0f) - pivot_);
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - OffsetMax();
    // The mirror case: growing by 10 with pivot 0.5 moves the position by 5, so the lower-left
    // edge stays.
    const Vec2 position = AnchoredPosition() + offset * pivot_;
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->GetRect().Size()[i] : 0.0f;
    Vec2 delta = sizeDelta_;
    // Solves the size formula of RectWithin for sizeDelta: a size of 300 in a parent 800 wide with
    // anchors 0 and 1 needs a delta of -500.
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // Anchored to the parent's upper-left corner: x runs right, y runs down.
    const float anchor = i == 0 ? 0.0f : 1.0f;
    Vec2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_;
    min[i] = max[i] = anchor;
    delta[i] = size;
    // Anchors and size change inside one pair, so the nodes below are saved and restored once. The
    // other axis keeps its anchors, size and anchored position.
    BeginChange();
    anchorMin_ = min;
    anchorMax_ = max;
    sizeDelta_ = delta;
    // This must follow BeginChange, which fills saved_ with the old position. An inset of 10 from
    // the top with size 40 and pivot 0.5 gives -10 - 20 = -30, so the pivot lies 30 below the
    // parent's top edge.
    saved_[i] = i == 0 ? inset + size * pivot_[i] : -inset - size * (1.0f - pivot_[i]);
    EndChange();
}

void RectTransform::GetLocalCorners(Vec3 out[4]) const {
    const Rect r = GetRect();
    out[0] = Vec3(r.x, r.y, 0);
    out[1] = Vec3(r.x, r.y + r.height, 0);
    out[2] = Vec3(r.x + r.width, r.y + r.height, 0);
    out[3] = Vec3(r.x + r.width, r.y, 0);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    GetLocalCorners(out);
    const Node* n = GetNode();
    if (!n) return;
    const Mat4 m = n->LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(out[i], 1.0f));
}

Rect RectTransform::WorldRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Starts from a real corner and grows over the others, so a rotated or mirrored node still
    // gets an upright rect that encloses it.
    Vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, Vec2(c[i]));
        hi = glm::max(hi, Vec2(c[i]));
    }
    return Rect::MinMax(lo, hi);
}

Vec2 RectTransform::PositionIn(const RectTransform& space) const {
    // The node's position is read directly below, so a position still pending has to be applied
    // first.
    ApplyPendingPosition();
    const Node* n = GetNode();
    const Node* s = space.GetNode();
    if (!n || !s) return Vec2(0.0f);
    return Vec2(s->InverseTransformPoint(n->Position()));
}

Vec2 RectTransform::ScreenPointToLocalPoint(Vec2 screen) const {
    const Node* n = GetNode();
    if (!n) return screen;
    // The inverse matrix undoes scale and rotation, so the result can be compared with GetRect,
    // whose origin is the pivot. Without a node the point comes back unchanged.
    return Vec2(n->WorldToLocalMatrix() * Vec4(screen, 0.0f, 1.0f));
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const { return GetRect().Contains(ScreenPointToLocalPoint(screen)); }

}  // namespace orrin
