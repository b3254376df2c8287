#pragma once
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"
#include "UI/EventHandlers.h"
#include "UI/Graphic.h"

namespace orrin {

// A clickable widget: a click while it is interactable (and every canvas group
// above it allows interaction) raises onClick, scene-bound calls first, then
// the listeners added at run time. Its target graphic (the graphic on its own
// node unless the scene names one) is tinted by its state when the UI is
// collected for drawing.
class Button : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    SceneEvent onClick;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // What a click does; also for code that clicks on the player's behalf.
    void Press();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    void OnCreate() override;
    void OnDisable() override;

    // Tints the target graphic; `groupsAllow` is what the canvas groups above say.
    void ApplyTint(bool groupsAllow);

    const char* TypeName() const override { return "Button"; }
    static void Describe(TypeBuilder<Button>& b);

private:
    bool pressed_ = false;
};

}  // namespace orrin
