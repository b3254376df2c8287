/*
 * A singleton type that adds no state or behaviour of its own.
 */
#pragma once
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"

class AssetManager : public Singleton<AssetManager> {
public:
    const char* TypeName() const override { return "AssetManager"; }
    static void Describe(orrin::TypeBuilder<AssetManager>&) {}
};
