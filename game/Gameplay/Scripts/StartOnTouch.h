#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Scene/PersistentCall.h"
#include "UI/EventHandlers.h"

// The start control: the first touch of the joystick area starts the level.
class StartOnTouch : public orrin::Behaviour, public orrin::IPointerDownHandler {
public:
    orrin::SceneEvent onTouch;

    void OnPointerDown(orrin::PointerEventData& e) override;

    const char* TypeName() const override { return "StartOnTouch"; }
    static void Describe(orrin::TypeBuilder<StartOnTouch>& b) { b.Field("onTouch", &StartOnTouch::onTouch); }

private:
    bool touched_ = false;
};
