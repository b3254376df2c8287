#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Shows the custom cursor picture in the desktop window, where a mouse
// stands in for the finger; headless runs and phones leave it hidden.
// Runs at start, after CustomCursor hid the picture on creation.
class DesktopCursor : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> customCursor;

    void OnStart() override;

    const char* TypeName() const override { return "DesktopCursor"; }
    static void Describe(orrin::TypeBuilder<DesktopCursor>& b) {
        b.Field("customCursor", &DesktopCursor::customCursor);
    }
};
