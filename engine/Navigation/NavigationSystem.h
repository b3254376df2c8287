#pragma once
#include <string>
#include <cstdint>
#include <memory>

#include "Core/Math.h"
#include "Runtime/Engine.h"

namespace orrin {

class NavAgent;
class NavMeshSurface;
struct NavigationImpl;

// The navigation server: bakes (and caches) the meshes of enabled surfaces,
// keeps one crowd on the newest surface's mesh and moves its agents once per
// frame after the update stage.
class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    static NavigationSystem& Get() { return Engine::Get().GetSystem<NavigationSystem>(); }

    void Update(float dt, float unscaledDt) override;
    int Order() const override { return 10; }

    // The mesh point nearest `position` within `maxDistance`, if any.
    bool SamplePosition(const Vec3& position, float maxDistance, Vec3& onMesh);
    bool HasMesh();

    // Where bakes are kept between runs (one file per geometry); empty, the
    // default: every run bakes its levels itself.
    static void SetBakeFolder(std::string folder);
    static const std::string& BakeFolder();
    // Bakes made with the game when it was built (read only), looked in
    // before the bake folder; empty, the default: none.
    static void SetShippedBakeFolder(std::string folder);
    static const std::string& ShippedBakeFolder();

    // Figures for tests and benchmarks.
    int BakeCount() const;  // bakes done by Recast, not read from a file
    int CachedMeshCount() const;
    int PolygonCount();

    // Registration, called by the components.
    void AddSurface(NavMeshSurface* surface);
    void RemoveSurface(NavMeshSurface* surface);
    void RebakeSurface(NavMeshSurface* surface);
    bool SurfaceHasMesh(const NavMeshSurface* surface);
    void AddAgent(NavAgent* agent);
    void RemoveAgent(NavAgent* agent);
    bool SetDestination(NavAgent* agent, const Vec3& target);
    void ResetPath(NavAgent* agent);
    void SetVelocity(NavAgent* agent, const Vec3& velocity);
    Vec3 Velocity(const NavAgent* agent) const;
    bool IsOnNavMesh(const NavAgent* agent);
    bool PathPending(const NavAgent* agent) const;
    float RemainingDistance(const NavAgent* agent) const;
    bool Warp(NavAgent* agent, const Vec3& position);

private:
    std::unique_ptr<NavigationImpl> impl_;
};

}  // namespace orrin
