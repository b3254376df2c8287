#pragma once
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"
#include "UI/EventHandlers.h"
#include "UI/Rect.h"

namespace orrin {

class RectTransform;

// A scroll view: dragging moves `content` inside the viewport (its own rect
// unless `viewport` names one); let go, it keeps moving with its velocity,
// which decays by decelerationRate per second, and an elastic view springs
// back inside its bounds. The normalised position is 0 with the content's
// left (bottom) edge at the viewport's, 1 with its right (top) edge at the
// viewport's. onValueChanged carries it whenever the content moved.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Ref<RectTransform> viewport;
    Event<Vec2> onValueChanged;

    // UI units per second of the content's anchored position.
    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0.0f); }

    Vec2 NormalizedPosition() const;
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    // Moving the content this way stops its movement along that axis; a value
    // that is not a finite number is ignored.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetNormalizedPosition(float value, int axis);

    bool Dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void OnEnable() override;
    void OnLateUpdate() override;
    void OnDisable() override;

    const char* TypeName() const override { return "ScrollRect"; }
    static void Describe(TypeBuilder<ScrollRect>& b);

private:
    RectTransform* View() const;
    // The viewport's rect and the content's bounds in the viewport's space.
    void Bounds(Rect& view, Rect& content) const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void UpdatePrevious();

    Vec2 velocity_{0.0f};
    bool dragging_ = false;
    Vec2 pointerStart_{0.0f};
    Vec2 contentStart_{0.0f};
    Vec2 prevPosition_{0.0f};
    Rect prevView_, prevContent_;
    bool hasPrevious_ = false;
};

}  // namespace orrin
