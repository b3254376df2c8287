/*
 * Moves a content rect inside a view rect by drag, glide, spring or normalised position. Bounds
 * measures both rects in the view's space, and CalculateOffset turns that into the shift that
 * closes a gap at an edge. The drag handlers remember where pointer and content started and place
 * the content from there, while OnLateUpdate measures the drag's speed and spends it after
 * release. OnDrag does nothing until OnBeginDrag has set dragging_.
 */
#include "UI/ScrollRect.h"

#include <cmath>

#include "Core/Node.h"
#include "Core/Time.h"
#include "UI/RectTransform.h"

namespace orrin {

// Velocity, drag state and the last recorded position are not described here: they are working
// state, not settings.
void ScrollRect::Describe(TypeBuilder<ScrollRect>& b) {
    b.Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("viewport", &ScrollRect::viewport)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}

namespace {

// How far an over-stretched elastic view gives: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // Also keeps the division below from dividing by zero.
    if (viewSize <= 0) return 0;
    // The result nears viewSize but never reaches it: 100 units of stretch in a 200 unit view give
    // (1 - 1/1.275) * 200, about 43.
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

// The result can be null, so callers check it before use.
RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(GetNode());
}

void ScrollRect::Bounds(Rect& view, Rect& bounds) const {
    const RectTransform* v = View();
    const RectTransform* c = content.Get();
    view = v ? v->GetRect() : Rect();
    // With bounds equal to the view nothing is hidden, so the offsets and the normalised position
    // come out as 0.
    if (!v || !c) {
        bounds = view;
        return;
    }
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    const Mat4 toView = v->GetNode()->WorldToLocalMatrix();
    // Starting from the infinities lets the first corner replace both limits.
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (const Vec3& w : corners) {
        const Vec2 p(toView * Vec4(w, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view counts as filling it, placed by its pivot.
    Vec2 size = hi - lo, center = (lo + hi) * 0.5f;
    const Vec2 excess = view.Size() - size;
    const Vec2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0) {
            // Example: content 60 high with pivot 1 in a view 100 high has an excess of 40, so the
            // centre drops by 20 and the enlarged box keeps the content's top edge.
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view.Size()[axis];
        }
    bounds = Rect(center - size * 0.5f, size);
}

Vec2 ScrollRect::NormalizedPosition() const {
    Rect view, bounds;
    Bounds(view, bounds);
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = bounds.Size()[axis] - view.Size()[axis];
        // Nothing to scroll on this axis: dividing by hidden would be meaningless, so the answer
        // is one end or the other.
        if (hidden <= 0 || Math::Approximately(bounds.Size()[axis], view.Size()[axis]))
            out[axis] = view.Min()[axis] > bounds.Min()[axis] ? 1.0f : 0.0f;
        else
            out[axis] = (view.Min()[axis] - bounds.Min()[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    // A position computed from a division by zero would lose the content for good.
    if (!c || axis < 0 || axis > 1 || !std::isfinite(value)) return;
    Rect view, bounds;
    Bounds(view, bounds);
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    // The inverse of NormalizedPosition: with 200 units hidden and the view starting at 0, a value
    // of 0.25 puts the content's lower edge at -50. Values outside 0 to 1 are not clamped and go
    // past the ends.
    const float boundsMin = view.Min()[axis] - value * hidden;
    Vec2 position = c->AnchoredPosition();
    const float target = position[axis] + boundsMin - bounds.Min()[axis];
    if (std::abs(position[axis] - target) > 0.01f) {
        position[axis] = target;
        c->SetAnchoredPosition(position);
        velocity_[axis] = 0;
    }
}

// Gives the shift that would bring the content back to the view's edge once it had moved by delta.
// Bounds makes the content at least as large as the view, so a gap opens on one side at a time:
// content from 20 to 320 in a view from 0 to 100 gives -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, bounds;
    Bounds(view, bounds);
    Vec2 min = bounds.Min() + delta, max = bounds.Max() + delta;
    if (horizontal) {
        const float maxOffset = view.Max().x - max.x, minOffset = view.Min().x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float maxOffset = view.Max().y - max.y, minOffset = view.Min().y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// An axis that is switched off keeps its present position, whatever the caller computed for it.
void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vec2 now = c->AnchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) c->SetAnchoredPosition(position);
}

// Ends any glide, so the speed blended during a drag starts from rest.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    const RectTransform* v = View();
    if (!c || !v) return;
    // Measured in the view's space, because the content's own space moves along with the drag.
    pointerStart_ = v->ScreenPointToLocalPoint(e.position);
    contentStart_ = c->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    const RectTransform* v = View();
    if (!dragging_ || !c || !v) return;
    const Vec2 cursor = v->ScreenPointToLocalPoint(e.position);
    // Worked out from the start of the drag rather than the last event, so small errors do not add
    // up.
    Vec2 position = contentStart_ + (cursor - pointerStart_);
    const Vec2 offset = CalculateOffset(position - c->AnchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view, bounds;
        Bounds(view, bounds);
        // The offset has already put the content on the edge; this lets part of the stretch back.
        // An offset of -100 in a 200 unit view leaves it about 43 past the edge.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], view.Size()[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// The next late update takes a new starting record, so changes made while disabled do not raise
// onValueChanged.
void ScrollRect::OnEnable() { hasPrevious_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0.0f);
}

void ScrollRect::UpdatePrevious() {
    const RectTransform* c = content.Get();
    prevPosition_ = c ? c->AnchoredPosition() : Vec2(0.0f);
    Bounds(prevView_, prevContent_);
    hasPrevious_ = true;
}

void ScrollRect::OnLateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!hasPrevious_) UpdatePrevious();
    // Scrolling is part of the UI, which keeps moving when the game is slowed or paused.
    const float dt = Time::unscaledDeltaTime;
    // The drag speed below is divided by dt.
    if (dt <= 0) return;
    const Vec2 offset = CalculateOffset(Vec2(0.0f));
    if (!dragging_ && (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
        Vec2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // SmoothDamp takes speed in and hands it back, so the spring carries on from the
                // glide's velocity. This runs even with inertia off.
                position[axis] = Math::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The decay depends on elapsed time, not frame count: at 0.135, a speed of 1000 is
                // about 367 after half a second.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        const Vec2 measured = (c->AnchoredPosition() - prevPosition_) / dt;
        // Blends towards the measured speed to even out jerky input: with dt 0.02, a fifth of the
        // difference is taken each frame. prevPosition_ must still hold the earlier position here,
        // so the record is renewed only afterwards.
        velocity_ = velocity_ + (measured - velocity_) * Math::Clamp01(dt * 10);
    }
    Rect view, bounds;
    Bounds(view, bounds);
    if (view != prevView_ || bounds != prevContent_ || c->AnchoredPosition() != prevPosition_) {
        // Recorded before listeners run, so content moved by a listener counts as a new change at
        // the next update.
        UpdatePrevious();
        onValueChanged.Invoke(NormalizedPosition());
    }
}

}  // namespace orrin
