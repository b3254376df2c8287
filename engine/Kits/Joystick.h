#pragma once
#include "Core/TypeRegistry.h"
#include "Input/OnScreenControl.h"
#include "UI/EventHandlers.h"

namespace orrin {

class RectTransform;

// The on-screen joystick: a floating stick that appears where a finger goes
// down inside the joystick's area (the raycast target on its own node) and
// reports the finger's offset from there as a direction of length at most 1,
// measured in radii of the background ring. Letting go hides it and returns
// the direction to zero. With a control path it also drives that virtual
// control, so input actions read it like a gamepad stick.
class Joystick : public OnScreenControl,
                 public IPointerDownHandler,
                 public IInitializePotentialDragHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    Ref<RectTransform> background;  // the ring, placed under the finger
    Ref<RectTransform> handle;      // the knob, a child of the ring
    float handleRange = 1.0f;       // how far the knob travels, in ring radii
    float deadZone = 0.0f;          // shorter directions read as zero

    Vec2 Direction() const { return direction_; }
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    bool Held() const { return held_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "Joystick"; }
    static void Describe(TypeBuilder<Joystick>& b);

private:
    void Release();
    void ShowBackground(bool show);

    Vec2 direction_{0.0f};
    bool held_ = false;
    int pointer_ = -1;
};

}  // namespace orrin
