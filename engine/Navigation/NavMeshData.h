#pragma once
// Internal to engine/Navigation: a baked Detour mesh and the Recast bake.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Math.h"
#include "Navigation/NavMeshSettings.h"

class dtNavMesh;

namespace orrin {

// One baked navigation mesh, shared by every level that has the same geometry.
struct NavMeshData {
    dtNavMesh* mesh = nullptr;
    int polygonCount = 0;
    NavMeshData() = default;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;
    ~NavMeshData();
};

// Bakes world-space triangles; null and a reason when nothing walkable comes out.
std::shared_ptr<NavMeshData> BakeNavMesh(const std::vector<Vec3>& vertices,
                                         const std::vector<int32_t>& indices, const NavMeshSettings& settings,
                                         std::string& why);

// Identifies a bake input: the same geometry and settings give the same key.
uint64_t NavMeshKey(const std::vector<Vec3>& vertices, const std::vector<int32_t>& indices,
                    const NavMeshSettings& settings);

}  // namespace orrin
