#pragma once
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "UI/EventHandlers.h"

namespace orrin {
class Graphic;
}

// Makes a UI element deaf to taps for `antiTime` seconds after each tap, so a
// double tap does not buy twice. The tap that starts the block goes through.
class AntiDoubleClick : public orrin::Behaviour, public orrin::IPointerClickHandler {
public:
    float antiTime = 1.0f;
    orrin::Ref<orrin::Graphic> MaskableGraphic;  // found on the same object
    float timeSinceAnti = 0;                     // seconds left in the block

    void OnCreate() override;
    void OnUpdate() override;
    void OnPointerClick(orrin::PointerEventData& e) override;

    const char* TypeName() const override { return "AntiDoubleClick"; }
    static void Describe(orrin::TypeBuilder<AntiDoubleClick>& b);
};
