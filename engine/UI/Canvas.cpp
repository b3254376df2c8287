/*
 * Keeps the list of enabled canvases and fits the root ones to the screen. Enabling adds a canvas
 * with a fresh sequence number, and disabling or destruction takes it out, so the shared list of
 * raw pointers holds no destroyed canvas. Refresh is cheap to repeat because it returns early
 * while the screen size and scale are unchanged. Drawing and pointer search both take their canvas
 * order from SortedRootCanvases.
 */
#include "UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Runtime/Engine.h"
#include "UI/EventSystem.h"
#include "UI/LayoutGroup.h"
#include "UI/RectTransform.h"

namespace orrin {

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    b.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

Canvas::~Canvas() { Unregister(); }

void Canvas::OnEnable() {
    // Removing first leaves a single entry even if the canvas was already listed; the new sequence
    // number then puts it above equals enabled earlier.
    Unregister();
    sequence_ = nextSequence_++;
    enabled_.push_back(this);
    // No longer matches the screen width, so the Refresh below refits even if nothing else
    // changed.
    fittedWidth_ = -1;
    Refresh();
    // Pointer routing lives in the UI's server; make sure there is one.
    if (Engine* e = Engine::Current()) e->GetSystem<EventSystem>();
}

void Canvas::OnDisable() { Unregister(); }

void Canvas::Unregister() { std::erase(enabled_, this); }

RectTransform* Canvas::GetRectTransform() const { return RectTransform::Of(GetNode()); }

bool Canvas::IsRootCanvas() const {
    const Node* n = GetNode();
    if (!n) return false;
    for (const Node* p = n->GetParent(); p; p = p->GetParent())
        if (const Canvas* c = p->GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

float Canvas::ScaleFactor() const {
    const float w = static_cast<float>(Application::ScreenWidth());
    const float h = static_cast<float>(Application::ScreenHeight());
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blending in log space keeps a half-way match symmetric between the two fits.
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    const float match = Math::Clamp01(matchWidthOrHeight);
    // On a 2160 x 960 screen with a 1080 x 1920 reference, logW is 1 and logH is -1; a match of
    // 0.5 gives 2^0 = 1, while 0 gives 2 and 1 gives 0.5.
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Refresh() {
    Node* n = GetNode();
    if (!n || !IsRootCanvas()) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) {
        if (!warnedNoRect_) Log::Warning("Canvas needs a RectTransform on its node", this);
        warnedNoRect_ = true;
        return;
    }
    const int w = Application::ScreenWidth(), h = Application::ScreenHeight();
    const float scale = ScaleFactor();
    if (w == fittedWidth_ && h == fittedHeight_ && scale == fittedScale_) return;
    fittedWidth_ = w;
    fittedHeight_ = h;
    fittedScale_ = scale;
    rt->SetAnchors(Vec2(0.0f), Vec2(0.0f));
    rt->SetPivot(Vec2(0.5f));
    // Dividing by the scale set on the node below cancels out, so the rect covers exactly w x h
    // pixels in world space.
    rt->SetSizeDelta(Vec2(static_cast<float>(w), static_cast<float>(h)) / scale);
    n->SetLocalScale(Vec3(scale, scale, scale));
    n->SetPosition(Vec3(w * 0.5f, h * 0.5f, 0.0f));
}

void Canvas::SortedRootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : enabled_)
        if (c->IsRootCanvas()) out.push_back(c);
    // Few canvases: an insertion sort that allocates nothing.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        auto below = [](const Canvas* a, const Canvas* b) {
            // Sequence numbers differ between canvases, so equal sorting orders still have one
            // definite order.
            return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->sequence_ < b->sequence_;
        };
        while (j > 0 && below(c, out[j - 1])) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

void Canvas::ForceUpdateCanvases() {
    for (size_t i = 0; i < enabled_.size(); ++i) {
        Canvas* c = enabled_[i];
        if (!c->IsRootCanvas()) continue;
        // The fit comes before the layout, which needs the root rect's current size.
        c->Refresh();
        LayoutGroup::ForceRebuildLayoutImmediate(c->GetNode());
    }
}

}  // namespace orrin
