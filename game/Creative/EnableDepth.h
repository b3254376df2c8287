#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Render/Camera.h"

// Has its camera render a depth texture, which soft water edges and smoke
// that fades into the ground need.
class EnableDepth : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Camera> cam;

    void OnEnable() override;

    const char* TypeName() const override { return "EnableDepth"; }
    static void Describe(orrin::TypeBuilder<EnableDepth>&) {}

private:
    bool applied_ = false;
};
