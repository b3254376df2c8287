/*
 * Passes on only the first press; nothing here rearms it.
 */
#include "Gameplay/Scripts/StartOnTouch.h"

void StartOnTouch::OnPointerDown(orrin::PointerEventData&) {
    if (touched_) return;
    touched_ = true;
    onTouch.Invoke();
}
