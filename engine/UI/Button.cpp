/*
 * Turns pointer events into a click and tints a graphic to show the button's state. Pointer down
 * and up only set pressed_, a click goes through Press, and ApplyTint reads the flag when it picks
 * a color.
 */
#include "UI/Button.h"

#include "Core/Node.h"
#include "UI/CanvasGroup.h"

namespace orrin {

void Button::Describe(TypeBuilder<Button>& b) {
    b.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::onClick);
}

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic = GetNode()->GetComponent<Graphic>();
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(GetNode()); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) { pressed_ = true; }

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::ApplyTint(bool groupsAllow) {
    // A button added in code before its image finds the image here.
    if (!targetGraphic) targetGraphic = GetNode()->GetComponent<Graphic>();
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Disabled wins over pressed, so a button held down while it stops being interactable shows
    // disabledColor.
    g->tint = !(interactable && groupsAllow) ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnDisable() {
    // Otherwise a button disabled in the middle of a press would show pressedColor when enabled
    // again.
    pressed_ = false;
    if (Graphic* g = targetGraphic.Get()) g->tint = Color{};
}

}  // namespace orrin
