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
// With `blob`, the Detour tile data the mesh was made from is copied there.
std::shared_ptr<NavMeshData> BakeNavMesh(const std::vector<Vec3>& vertices,
                                         const std::vector<int32_t>& indices, const NavMeshSettings& settings,
                                         std::string& why, std::vector<unsigned char>* blob = nullptr);

// A bake kept on disk under its key, so a level seen in an earlier run is not
// baked again. Reading gives null and a reason when the file is missing, of
// another key or format, cut short, or refused by Detour; writing goes through
// a temporary file, so a run that stops half-way leaves no torn file.
std::shared_ptr<NavMeshData> ReadNavMeshFile(const std::string& path, uint64_t key, std::string& why);
bool WriteNavMeshFile(const std::string& path, uint64_t key, int polygonCount,
                      const std::vector<unsigned char>& blob);

// Identifies a bake input: the same geometry and settings give the same key.
uint64_t NavMeshKey(const std::vector<Vec3>& vertices, const std::vector<int32_t>& indices,
                    const NavMeshSettings& settings);

}  // namespace orrin
