#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Marks the ambulance. Trapped people who touch a collider carrying it stop
// following the firefighter and walk over to it.
class Ambo : public orrin::Behaviour {
public:
    const char* TypeName() const override { return "Ambo"; }
    static void Describe(orrin::TypeBuilder<Ambo>&) {}
};
