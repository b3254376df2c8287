/*
 * Routes pointer changes to widget handlers and flattens the UI trees into a draw list. Raycasting
 * and drawing both walk each root canvas recursively, with Enter turning the parent's State into
 * the node's own. The two walks run in opposite orders, so the graphic drawn last is tested first.
 * Route keeps one PointerEventData per pointer id between events: a Down picks the press and drag
 * nodes, Moves and the Up act on them, and the Up clears them. Input refits the canvases before
 * routing, so hits are tested against the current screen.
 */
#include "UI/EventSystem.h"

#include "Core/Node.h"
#include "Input/InputSystem.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/EventHandlers.h"
#include "UI/Graphic.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"

namespace orrin {

namespace {

// A Behaviour must be enabled itself as well as active; another component has no such switch here,
// so its node being active is enough.
bool Live(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->IsActiveAndEnabled();
    return c->GetNode() && c->GetNode()->ActiveInHierarchy();
}

// Whether `node` carries an enabled handler of type H.
template <class H>
bool Handles(const Node* node) {
    for (const auto& c : node->Components())
        if (dynamic_cast<H*>(c.get()) && Live(c.get())) return true;
    return false;
}

// The first node from `node` upwards that handles H.
template <class H>
Node* FindHandler(Node* node) {
    for (Node* n = node; n; n = n->GetParent())
        if (Handles<H>(n)) return n;
    return nullptr;
}

// Calls every enabled H on `node`; a handler may add or remove components.
template <class H, class Fn>
bool Execute(Node* node, Fn&& call) {
    if (!node) return false;
    bool any = false;
    // Indexing and reading the size again on each pass keeps the loop valid when a handler changes
    // the component list, where an iterator could dangle.
    for (size_t i = 0; i < node->Components().size(); ++i) {
        Component* c = node->Components()[i].get();
        if (H* h = dynamic_cast<H*>(c); h && Live(c)) {
            call(*h);
            any = true;
        }
    }
    return any;
}

// Returns the node that took the call, or null if none from `start` upwards handles H; Execute
// accepts that null.
template <class H, class Fn>
Node* ExecuteHierarchy(Node* start, Fn&& call) {
    Node* target = FindHandler<H>(start);
    Execute<H>(target, call);
    return target;
}

}  // namespace

EventSystem::EventSystem() {
    canvases_.reserve(8);
    pointers_.reserve(4);
}

// Finds the pointer's record or creates it on first use. The reference points into a vector, so it
// holds only until a new id makes the vector grow.
PointerEventData& EventSystem::Data(int id) {
    for (auto& [pid, data] : pointers_)
        if (pid == id) return data;
    pointers_.emplace_back(id, PointerEventData{});
    pointers_.back().second.pointerId = id;
    return pointers_.back().second;
}

const PointerEventData* EventSystem::Pointer(int id) const {
    for (auto& [pid, data] : pointers_)
        if (pid == id) return &data;
    return nullptr;
}

void EventSystem::Input(float) {
    // Runs even when there is no input system, since drawing relies on the fit too.
    for (size_t i = 0; i < Canvas::AllEnabled().size(); ++i) Canvas::AllEnabled()[i]->Refresh();
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    const auto& events = input->PointerEvents();
    for (size_t i = 0; i < events.size(); ++i) Route(events[i]);
}

namespace {

// Translation × rotation × scale, written out: most UI nodes neither turn nor scale.
Mat4 LocalMatrix(const Node* n) {
    const Quat& q = n->LocalRotation();
    const Vec3& s = n->LocalScale();
    Mat4 m(1.0f);
    // A unit quaternion with w = 1 is the identity, so the rotation matrix can be skipped and the
    // scale goes straight on the diagonal.
    if (q.w != 1.0f) {
        const glm::mat3 r = glm::mat3_cast(q);
        // Scaling the columns of the rotation applies the scale first, then the turn.
        for (int c = 0; c < 3; ++c) m[c] = Vec4(r[c] * s[c], 0.0f);
    } else {
        m[0][0] = s.x;
        m[1][1] = s.y;
        m[2][2] = s.z;
    }
    m[3] = Vec4(n->LocalPosition(), 1.0f);
    return m;
}

// parent × local for a local matrix whose last row is (0, 0, 0, 1).
Mat4 Compose(const Mat4& parent, const Mat4& local) {
    Mat4 out;
    // The fourth component of a local column is 0 for the first three and 1 for the last, which is
    // why only the last one adds the parent's translation.
    for (int c = 0; c < 4; ++c)
        out[c] = parent[0] * local[c][0] + parent[1] * local[c][1] + parent[2] * local[c][2] +
                 (c == 3 ? parent[3] : Vec4(0.0f));
    return out;
}

// The order, clockwise from the lower left, is the one UIDrawItem::corners promises.
void Corners(const Mat4& world, const Rect& r, Vec3 out[4]) {
    const Vec2 lo = r.Min(), hi = r.Max();
    out[0] = Vec3(world * Vec4(lo.x, lo.y, 0, 1));
    out[1] = Vec3(world * Vec4(lo.x, hi.y, 0, 1));
    out[2] = Vec3(world * Vec4(hi.x, hi.y, 0, 1));
    out[3] = Vec3(world * Vec4(hi.x, lo.y, 0, 1));
}

// The screen point in the node's plane (UI nodes lie flat on the screen).
bool Inside(const Mat4& world, const Rect& r, Vec2 p) {
    const float a = world[0][0], b = world[1][0], c = world[0][1], d = world[1][1];
    const float det = a * d - b * c;
    // A node squashed to no area has no inverse and cannot be hit.
    if (det == 0) return false;
    const Vec2 q = p - Vec2(world[3][0], world[3][1]);
    // Applies the inverse of the 2 x 2 part. With scale 2 and the node at (100, 50), the point
    // (120, 60) gives q = (20, 10) and det = 4, so the local point is (10, 5).
    return r.Contains(Vec2((d * q.x - b * q.y) / det, (a * q.y - c * q.x) / det));
}

}  // namespace

void EventSystem::Apply(const Component* c, State& s) {
    if (auto* g = dynamic_cast<const CanvasGroup*>(c)) {
        if (!g->Enabled()) return;
        const float alpha = Math::Clamp01(g->alpha);
        // Replaces what came from above instead of combining with it: under an inherited 0.5, an
        // alpha of 0.8 stays 0.8 rather than becoming 0.4.
        if (g->ignoreParentGroups) {
            s.alpha = alpha;
            s.blocks = g->blocksRaycasts;
            s.interactable = g->interactable;
        } else {
            s.alpha *= alpha;
            s.blocks = s.blocks && g->blocksRaycasts;
            s.interactable = s.interactable && g->interactable;
        }
    } else if (auto* m = dynamic_cast<const RectMask2D*>(c); m && m->Enabled() && s.hasRect) {
        Vec3 q[4];
        Corners(s.world, s.rect, q);
        // The clip is an upright rectangle, so a turned mask clips to the bounding box of its four
        // corners.
        Rect area = Rect::MinMax(glm::min(glm::min(Vec2(q[0]), Vec2(q[1])), glm::min(Vec2(q[2]), Vec2(q[3]))),
                                 glm::max(glm::max(Vec2(q[0]), Vec2(q[1])), glm::max(Vec2(q[2]), Vec2(q[3]))));
        // Nested masks can only narrow the area; the first one has nothing to intersect with.
        s.clip = s.clipped ? s.clip.Intersect(area) : area;
        s.clipped = true;
    }
}

// Builds the node's state from its parent's. The world matrix and rect must be set before Apply
// runs, because a mask works out its clip from them.
EventSystem::State EventSystem::Enter(const Node* node, const State& parent) {
    State s = parent;
    const RectTransform* rt = RectTransform::Of(node);
    // Has to precede LocalMatrix, which reads the local position.
    if (rt) rt->ApplyPendingPosition();
    s.world = Compose(parent.world, LocalMatrix(node));
    s.hasRect = rt != nullptr;
    s.rect = rt ? rt->RectWithin(parent.hasRect ? &parent.rect : nullptr) : Rect();
    const RectTransform::Parts* parts = rt ? &rt->UIParts() : nullptr;
    // Mixed parts cannot be described by one pointer per kind, so the component list is scanned
    // instead, here and in both walks.
    if (parts && parts->mixed) parts = nullptr;
    // Overwrites the pointer copied from the parent, which describes the parent's components.
    s.parts = parts;
    if (!parts) {
        for (const auto& c : node->Components()) Apply(c.get(), s);
    } else {
        if (parts->group) Apply(parts->group, s);
        if (parts->mask) Apply(parts->mask, s);
    }
    return s;
}

EventSystem::State EventSystem::Root(const Canvas* canvas) {
    State s;
    const Node* n = canvas->GetNode();
    // The walk multiplies in the canvas's own transform.
    if (const Node* p = n->GetParent()) s.world = p->LocalToWorldMatrix();
    if (const RectTransform* parentRect = RectTransform::Of(n->GetParent())) {
        s.hasRect = true;
        s.rect = parentRect->GetRect();
    }
    return s;
}

Graphic* EventSystem::RaycastNode(const Node* node, const State& parent, Vec2 p) {
    if (!node->ActiveInHierarchy()) return nullptr;
    const State s = Enter(node, parent);
    if (s.clipped && !s.clip.Contains(p)) return nullptr;  // nothing below a mask shows outside it
    const auto& children = node->Children();
    // Later siblings are drawn on top, and children over their parent, so the search goes from the
    // last child back and tests this node only afterwards.
    for (size_t i = children.size(); i-- > 0;)
        if (Graphic* g = RaycastNode(children[i].get(), s, p)) return g;
    // Checked after the children, not before: a group below that ignores its parents can turn
    // blocking on again for its own subtree.
    if (!s.blocks || !s.hasRect) return nullptr;
    auto hit = [&](Graphic* g) { return g && g->raycastTarget && g->Enabled() && Inside(s.world, s.rect, p); };
    if (const RectTransform::Parts* parts = s.parts) return hit(parts->graphic) ? parts->graphic : nullptr;
    const auto& comps = node->Components();
    // Graphics on one node are drawn in component order, so the last one is the top-most.
    for (size_t i = comps.size(); i-- > 0;)
        if (auto* g = dynamic_cast<Graphic*>(comps[i].get()); hit(g)) return g;
    return nullptr;
}

Graphic* EventSystem::Raycast(Vec2 screen) {
    Canvas::SortedRootCanvases(canvases_);
    // The canvases are sorted bottom first, hence the walk from the end; the first hit wins.
    for (size_t i = canvases_.size(); i-- > 0;)
        if (Graphic* g = RaycastNode(canvases_[i]->GetNode(), Root(canvases_[i]), screen)) return g;
    return nullptr;
}

void EventSystem::DrawNode(const Node* node, const State& parent, std::vector<UIDrawItem>& out) {
    if (!node->ActiveInHierarchy()) return;
    const State s = Enter(node, parent);
    auto tint = [&](Button* b) {
        // The tint depends on the groups' interactable state, which this walk has already
        // gathered, so no climb up the tree is needed.
        if (b && b->IsActiveAndEnabled()) b->ApplyTint(s.interactable);
    };
    auto draw = [&](Graphic* g) {
        if (!g || !g->Enabled() || !s.hasRect) return;
        UIDrawItem item;
        item.graphic = g;
        Corners(s.world, s.rect, item.corners);
        // Reads the graphic's tint at this moment, so a tint applied later would not show in this
        // item.
        item.color = g->RenderColor(s.alpha);
        item.clipped = s.clipped;
        item.clip = s.clip;
        out.push_back(item);
    };
    if (const RectTransform::Parts* parts = s.parts) {
        tint(parts->button);
        draw(parts->graphic);
    } else {
        // A separate pass before drawing, so a button listed after its graphic on the same node
        // still tints it in time.
        for (const auto& c : node->Components()) tint(dynamic_cast<Button*>(c.get()));
        for (const auto& c : node->Components()) draw(dynamic_cast<Graphic*>(c.get()));
    }
    for (const auto& child : node->Children()) DrawNode(child.get(), s, out);
}

void EventSystem::CollectDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    Canvas::SortedRootCanvases(canvases_);
    for (Canvas* c : canvases_) DrawNode(c->GetNode(), Root(c), out);
}

void EventSystem::Route(const PointerEvent& e) {
    PointerEventData& d = Data(e.id);
    // Must be taken before the stored position is overwritten.
    d.delta = e.position - d.position;
    d.position = e.position;
    switch (e.phase) {
        case PointerPhase::Down: {
            Graphic* hit = Raycast(e.position);
            Node* node = hit ? hit->GetNode() : nullptr;
            // A press starts without movement; the distance from the pointer's last known place is
            // not a drag.
            d.delta = Vec2(0.0f);
            d.pressPosition = e.position;
            d.pointerCurrentRaycast.Reset(node);
            d.eligibleForClick = true;
            d.dragging = false;
            // Set before the potential-drag handlers run, so one of them can turn the threshold
            // off for this press.
            d.useDragThreshold = true;
            Node* press = ExecuteHierarchy<IPointerDownHandler>(node, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            // A node that handles only clicks still has to be remembered as pressed, or the Up
            // could not match it.
            if (!press) press = FindHandler<IPointerClickHandler>(node);
            d.pointerPress.Reset(press);
            // Searched separately from the press, so the two may differ: a button can take the
            // press while a node above it takes the drag.
            Node* drag = FindHandler<IDragHandler>(node);
            d.pointerDrag.Reset(drag);
            if (drag)
                Execute<IInitializePotentialDragHandler>(
                    drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
            break;
        }
        case PointerPhase::Move: {
            Node* drag = d.pointerDrag.Get();
            if (!drag) break;
            if (!d.dragging) {
                const Vec2 moved = e.position - d.pressPosition;
                // Compares squared lengths. With a threshold of 10, a move of (6, 7) gives 85 <
                // 100 and waits, while (6, 8) gives 100 and starts the drag.
                if (d.useDragThreshold && glm::dot(moved, moved) < pixelDragThreshold * pixelDragThreshold) break;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                // A drag taken by another node (a scroll view under a button) ends the press.
                if (Node* press = d.pointerPress.Get(); press && press != drag) {
                    // The pressed node gets its up now; clearing pointerPress below keeps the real
                    // Up from sending a second one.
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress.Reset();
                }
            }
            // The move that begins a drag also delivers its first OnDrag.
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
            break;
        }
        case PointerPhase::Up: {
            Graphic* hit = Raycast(e.position);
            Node* node = hit ? hit->GetNode() : nullptr;
            d.pointerCurrentRaycast.Reset(node);
            Node* press = d.pointerPress.Get();
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // The click handler is looked up again from the node under the release, so letting go
            // over a button's label still clicks the button, while letting go elsewhere does not.
            // It follows the up call, so handlers see up before click.
            if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(node) == press)
                Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            // The end is sent only if a begin was, so a press that stayed under the threshold
            // produces neither.
            if (Node* drag = d.pointerDrag.Get(); drag && d.dragging)
                Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            // Cleared last, so the handlers above can still read the press and drag nodes.
            d.pointerPress.Reset();
            d.pointerDrag.Reset();
            d.dragging = false;
            d.eligibleForClick = false;
            break;
        }
    }
}

}  // namespace orrin
