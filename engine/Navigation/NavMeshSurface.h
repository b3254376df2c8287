#pragma once
#include "Core/Component.h"
#include "Core/TypeRegistry.h"
#include "Navigation/NavMeshSettings.h"

namespace orrin {

class NavigationSystem;

// Scene files give the bake settings as one object, {"agentRadius": 0.4, ...};
// keys left out keep their defaults.
template <>
struct FieldTraits<NavMeshSettings> {
    static bool Read(const Json& j, NavMeshSettings& s, FieldReadContext& ctx);
    static Json Write(const NavMeshSettings& s, FieldWriteContext& ctx);
};

// Marks the root of a level whose static geometry agents walk on. When it is
// enabled, the navigation mesh is baked from every enabled, non-trigger
// collider under it that has no Rigidbody on itself or above it; the bake is
// cached by geometry, so loading the same level again bakes nothing.
class NavMeshSurface : public Behaviour {
public:
    ~NavMeshSurface() override;
    const char* TypeName() const override { return "NavMeshSurface"; }

    NavMeshSettings settings;

    // True once a mesh was baked (or found in the cache) for this surface.
    bool HasMesh() const;
    // Collects the geometry again and re-bakes if it changed.
    void Rebuild();

    static void Describe(TypeBuilder<NavMeshSurface>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    friend struct NavigationImpl;
    NavigationSystem* system_ = nullptr;
};

}  // namespace orrin
