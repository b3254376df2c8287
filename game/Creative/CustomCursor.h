#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Keeps a cursor picture under the pointer. The picture starts hidden;
// whoever wants it seen shows it (on the desktop, DesktopCursor does).
class CustomCursor : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Node> customCursor;

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "CustomCursor"; }
    static void Describe(orrin::TypeBuilder<CustomCursor>& b) {
        b.Field("customCursor", &CustomCursor::customCursor);
    }
};
