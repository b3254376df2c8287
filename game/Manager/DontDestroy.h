#pragma once
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"

// Keeps its object across scene loads.
class DontDestroy : public Singleton<DontDestroy> {
public:
    void OnStart() override;

    const char* TypeName() const override { return "DontDestroy"; }
    static void Describe(orrin::TypeBuilder<DontDestroy>&) {}
};
