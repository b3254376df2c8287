/*
 * A click turns off the graphic's raycastTarget and starts a countdown in timeSinceAnti; OnUpdate
 * runs it down and turns raycastTarget back on when it reaches zero.
 */
#include "Manager/AntiDoubleClick.h"

#include "Core/Node.h"
#include "Core/Time.h"
#include "UI/Graphic.h"

void AntiDoubleClick::Describe(orrin::TypeBuilder<AntiDoubleClick>& b) {
    b.Field("antiTime", &AntiDoubleClick::antiTime);
}

void AntiDoubleClick::OnCreate() {
    MaskableGraphic.Reset(GetNode()->GetComponent<orrin::Graphic>());
}

void AntiDoubleClick::OnPointerClick(orrin::PointerEventData&) {
    orrin::Graphic* graphic = MaskableGraphic.Get();
    if (!graphic) return;
    timeSinceAnti = antiTime;
    graphic->raycastTarget = false;
}

void AntiDoubleClick::OnUpdate() {
    // No block is running, so raycastTarget is left as other code has set it.
    if (timeSinceAnti <= 0) return;
    timeSinceAnti -= orrin::Time::deltaTime;
    if (timeSinceAnti <= 0)
        if (orrin::Graphic* graphic = MaskableGraphic.Get()) graphic->raycastTarget = true;
}
