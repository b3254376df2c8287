#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// The hose's anchor in a level. Levels are built round their hydrant at the
// origin, where the firefighter starts, and the gameplay scene's hose is tied
// to whichever level is in play.
class Hydrant : public orrin::Behaviour {
public:
    void OnCreate() override;
    const char* TypeName() const override { return "Hydrant"; }
    static void Describe(orrin::TypeBuilder<Hydrant>&) {}
};
