#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Turns its node steadily about its parent's vertical axis: the 3D previews
// of the shop and the skin reward screen, so the player sees a skin from
// every side. It keeps turning while the game is paused or slowed.
class Turntable : public orrin::Behaviour {
public:
    float degreesPerSecond = 30;

    void OnUpdate() override;

    const char* TypeName() const override { return "Turntable"; }
    static void Describe(orrin::TypeBuilder<Turntable>& b);
};
