#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// A marker scenes carry; it does nothing.
class AutoScreenshot : public orrin::Behaviour {
public:
    const char* TypeName() const override { return "AutoScreenshot"; }
    static void Describe(orrin::TypeBuilder<AutoScreenshot>&) {}
};
