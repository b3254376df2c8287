#pragma once
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Camera;
}

// Keeps its object turned the same way as the main camera.
class BillboardObject : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Camera> cam;

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "BillboardObject"; }
    static void Describe(orrin::TypeBuilder<BillboardObject>&) {}
};
