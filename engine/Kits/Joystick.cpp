/*
 * Turns one finger's drag into a stick value: pressing places and shows the ring, dragging
 * measures the finger from the ring's centre, moves the knob and sends the direction, and lifting
 * clears it. The first pointer down owns the stick until it lifts or the component is disabled;
 * others are ignored meanwhile.
 */
#include "Kits/Joystick.h"

#include "Core/Node.h"
#include "UI/RectTransform.h"

namespace orrin {

void Joystick::Describe(TypeBuilder<Joystick>& b) {
    b.Base<OnScreenControl>()
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone);
}

void Joystick::ShowBackground(bool show) {
    // A ring on the joystick's own node is left alone, since deactivating that node would switch
    // off the joystick itself.
    if (RectTransform* bg = background.Get(); bg && bg->GetNode() != GetNode()) bg->GetNode()->SetActive(show);
}

void Joystick::OnEnable() {
    direction_ = Vec2(0.0f);
    held_ = false;
    pointer_ = -1;
    ShowBackground(false);
}

void Joystick::OnDisable() {
    Release();
    OnScreenControl::OnDisable();
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (held_) return;  // a second finger does not take the stick over
    held_ = true;
    pointer_ = e.pointerId;
    if (RectTransform* bg = background.Get()) {
        Node* node = bg->GetNode();
        if (RectTransform* parent = bg->ParentRect()) {
            const Vec2 at = parent->ScreenPointToLocalPoint(e.position);
            Vec3 p = node->LocalPosition();
            p.x = at.x;
            p.y = at.y;
            node->SetLocalPosition(p);
        }
        ShowBackground(true);
    }
    // Runs once the ring is placed, so the press itself already gives and sends a value.
    OnDrag(e);
}

// The stick answers from the first pixel the finger moves, not after the
// usual drag threshold.
void Joystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::OnDrag(PointerEventData& e) {
    if (!held_ || e.pointerId != pointer_) return;
    RectTransform* bg = background.Get();
    if (!bg) return;
    const Rect ring = bg->GetRect();
    const Vec2 radius = ring.Size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) return;
    // Measured in radii: with a radius of 100, a finger 50 right of centre gives (0.5, 0), and one
    // 150 right gives 1.5, cut to 1 below.
    Vec2 d = (bg->ScreenPointToLocalPoint(e.position) - ring.Center()) / radius;
    const float length = glm::length(d);
    if (length < deadZone || length <= Math::kEpsilonNormal)
        d = Vec2(0.0f);
    else if (length > 1.0f)
        d /= length;
    direction_ = d;
    if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(d * radius * handleRange);
    SendValueToControl(direction_);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    Release();
    // Release has already zeroed the direction, so this sends zero.
    SendValueToControl(direction_);
}

void Joystick::Release() {
    held_ = false;
    pointer_ = -1;
    direction_ = Vec2(0.0f);
    if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(Vec2(0.0f));
    ShowBackground(false);
}

}  // namespace orrin
