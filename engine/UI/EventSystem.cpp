#include "UI/EventSystem.h"

#include "Core/Node.h"
#include "Input/InputSystem.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/EventHandlers.h"
#include "UI/Graphic.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"

namespace orrin {

namespace {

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
    for (size_t i = 0; i < node->Components().size(); ++i) {
        Component* c = node->Components()[i].get();
        if (H* h = dynamic_cast<H*>(c); h && Live(c)) {
            call(*h);
            any = true;
        }
    }
    return any;
}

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
    for (size_t i = 0; i < Canvas::AllEnabled().size(); ++i) Canvas::AllEnabled()[i]->Refresh();
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    const auto& events = input->PointerEvents();
    for (size_t i = 0; i < events.size(); ++i) Route(events[i]);
}

EventSystem::State EventSystem::Enter(const Node* node, State s) {
    for (const auto& c : node->Components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled()) {
            if (g->ignoreParentGroups) {
                s.alpha = Math::Clamp01(g->alpha);
                s.blocks = g->blocksRaycasts;
            } else {
                s.alpha *= Math::Clamp01(g->alpha);
                s.blocks = s.blocks && g->blocksRaycasts;
            }
        } else if (auto* m = dynamic_cast<const RectMask2D*>(c.get()); m && m->Enabled()) {
            if (const RectTransform* r = RectTransform::Of(node)) {
                const Rect area = r->WorldRect();
                s.clip = s.clipped ? s.clip.Intersect(area) : area;
                s.clipped = true;
            }
        }
    }
    return s;
}

Graphic* EventSystem::RaycastNode(const Node* node, State s, Vec2 p) {
    if (!node->ActiveInHierarchy()) return nullptr;
    s = Enter(node, s);
    if (s.clipped && !s.clip.Contains(p)) return nullptr;  // nothing below a mask shows outside it
    const auto& children = node->Children();
    for (size_t i = children.size(); i-- > 0;)
        if (Graphic* g = RaycastNode(children[i].get(), s, p)) return g;
    if (!s.blocks) return nullptr;
    const auto& comps = node->Components();
    for (size_t i = comps.size(); i-- > 0;) {
        auto* g = dynamic_cast<Graphic*>(comps[i].get());
        if (g && g->raycastTarget && g->Enabled() && g->Contains(p)) return g;
    }
    return nullptr;
}

Graphic* EventSystem::Raycast(Vec2 screen) {
    Canvas::SortedRootCanvases(canvases_);
    for (size_t i = canvases_.size(); i-- > 0;)
        if (Graphic* g = RaycastNode(canvases_[i]->GetNode(), State{}, screen)) return g;
    return nullptr;
}

void EventSystem::DrawNode(const Node* node, State s, std::vector<UIDrawItem>& out) {
    if (!node->ActiveInHierarchy()) return;
    s = Enter(node, s);
    for (const auto& c : node->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
            out.push_back(UIDrawItem{g, g->RenderColor(s.alpha), s.clipped, s.clip});
    for (const auto& child : node->Children()) DrawNode(child.get(), s, out);
}

void EventSystem::CollectDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    Canvas::SortedRootCanvases(canvases_);
    for (Canvas* c : canvases_) DrawNode(c->GetNode(), State{}, out);
}

void EventSystem::Route(const PointerEvent& e) {
    PointerEventData& d = Data(e.id);
    d.delta = e.position - d.position;
    d.position = e.position;
    switch (e.phase) {
        case PointerPhase::Down: {
            Graphic* hit = Raycast(e.position);
            Node* node = hit ? hit->GetNode() : nullptr;
            d.delta = Vec2(0.0f);
            d.pressPosition = e.position;
            d.pointerCurrentRaycast.Reset(node);
            d.eligibleForClick = true;
            d.dragging = false;
            d.useDragThreshold = true;
            Node* press = ExecuteHierarchy<IPointerDownHandler>(node, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            if (!press) press = FindHandler<IPointerClickHandler>(node);
            d.pointerPress.Reset(press);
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
                if (d.useDragThreshold && glm::dot(moved, moved) < pixelDragThreshold * pixelDragThreshold) break;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                // A drag taken by another node (a scroll view under a button) ends the press.
                if (Node* press = d.pointerPress.Get(); press && press != drag) {
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress.Reset();
                }
            }
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
            break;
        }
        case PointerPhase::Up: {
            Graphic* hit = Raycast(e.position);
            Node* node = hit ? hit->GetNode() : nullptr;
            d.pointerCurrentRaycast.Reset(node);
            Node* press = d.pointerPress.Get();
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(node) == press)
                Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            if (Node* drag = d.pointerDrag.Get(); drag && d.dragging)
                Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            d.pointerPress.Reset();
            d.pointerDrag.Reset();
            d.dragging = false;
            d.eligibleForClick = false;
            break;
        }
    }
}

}  // namespace orrin
