#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// The base of the screens that live in scenes of their own (the shop, the
// unlock screens). Not to be confused with orrin::Scene, a loaded scene.
class Scene : public orrin::Behaviour {
public:
    void OnStart() override {}
    void OnUpdate() override {}

    const char* TypeName() const override { return "Scene"; }
    static void Describe(orrin::TypeBuilder<Scene>&) {}
};
