/*
 * Turns triangles into a Detour navigation mesh and keeps finished bakes on disk. The bake runs
 * the Recast stages in order, each consuming what the one before built: voxels, compact voxels,
 * regions, contours, polygons, detail mesh, and last a single Detour tile. A hash of the inputs is
 * stored in the file header and compared on reading, which ties a file to its geometry and
 * settings. The tile bytes a bake copies out are what follows that header, so reading skips Recast
 * entirely.
 */
#include "Navigation/NavMeshData.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace orrin {

// The mesh took over its tile buffer through DT_TILE_FREE_DATA, so freeing the mesh frees the
// buffer too.
NavMeshData::~NavMeshData() {
    dtFreeNavMesh(mesh);
}

namespace {

// Frees Recast's intermediate structures however the bake ends.
struct BakeScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // The rcFree functions accept null, so a bake that ends before a structure was allocated needs
    // no checks here.
    ~BakeScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// FNV-1a: xor a byte in, then multiply, wrapping modulo 2^64. Passing the last result back in as h
// chains several buffers into one hash.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Hashes raw bytes, so the same triangles in another order give another key. The settings can be
// hashed whole because they are floats without padding between them; a new member that brings
// padding would feed indeterminate bytes into the key.
uint64_t NavMeshKey(const std::vector<Vec3>& vertices, const std::vector<int32_t>& indices,
                    const NavMeshSettings& settings) {
    uint64_t h = 14695981039346656037ull;
    // The counts go in first so that the split between vertex bytes and index bytes is part of the
    // key.
    const uint64_t counts[2] = {vertices.size(), indices.size()};
    h = Fnv(h, counts, sizeof counts);
    if (!vertices.empty()) h = Fnv(h, vertices.data(), vertices.size() * sizeof(Vec3));
    if (!indices.empty()) h = Fnv(h, indices.data(), indices.size() * sizeof(int32_t));
    return Fnv(h, &settings, sizeof settings);
}

std::shared_ptr<NavMeshData> BakeNavMesh(const std::vector<Vec3>& vertices,
                                         const std::vector<int32_t>& indices, const NavMeshSettings& s,
                                         std::string& why, std::vector<unsigned char>* blob) {
    const int nverts = static_cast<int>(vertices.size());
    const int ntris = static_cast<int>(indices.size() / 3);
    if (nverts == 0 || ntris == 0) {
        why = "no static geometry under it";
        return nullptr;
    }
    // The negated comparisons also refuse NaN, which would pass a plain "<= 0" test. Both cell
    // sizes are divided by below.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0) {
        why = "the bake settings are not positive";
        return nullptr;
    }
    // Recast reads a flat float array, so Vec3 must stay three packed floats. The empty case was
    // turned away above, which makes vertices[0] valid.
    const float* verts = &vertices[0].x;
    rcContext ctx(false);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // World sizes become whole cells, rounded to the cautious side: height and radius up, climb
    // down. With the defaults, 2.0 / 0.1 gives 20 cells of headroom, 0.4 / 0.1 gives 4 of climb
    // and 0.5 / 0.25 gives 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea);
    cfg.maxVertsPerPoly = 6;
    // The setting is in cells and Recast wants world units: 6 cells of 0.25 give 1.5. Below 0.9
    // the sampling is switched off with 0.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits because two large int sizes could overflow. The limit of
    // 16777216 cells is a square of 1024 units a side at a cell size of 0.25.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<int64_t>(cfg.width) * cfg.height > 4096 * 4096) {
        why = "the level is too large or flat to voxelise";
        return nullptr;
    }

    BakeScratch b;
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        why = "out of memory";
        return nullptr;
    }
    // Marking only touches triangles within the slope limit, so the rest must start out as not
    // walkable. They are still rasterised and so still block the space they fill.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, indices.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, indices.data(), areas.data(), ntris, *b.solid,
                              cfg.walkableClimb)) {
        why = "rasterising failed";
        return nullptr;
    }
    // This filter can make spans walkable again, such as a kerb within climbing reach. The two
    // after it take walkability away at ledges and under low ceilings, so they must see its
    // result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    // The order matters: erosion pulls the walkable area back by the agent's radius so that its
    // centre can follow the mesh edge, and the regions are grown from the distance field of what
    // is left.
    b.compact = rcAllocCompactHeightfield();
    if (!b.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) ||
        !rcBuildDistanceField(&ctx, *b.compact) ||
        !rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        why = "building regions failed";
        return nullptr;
    }
    b.contours = rcAllocContourSet();
    b.poly = rcAllocPolyMesh();
    b.detail = rcAllocPolyMeshDetail();
    if (!b.contours || !b.poly || !b.detail ||
        !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours) ||
        !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly) ||
        !rcBuildPolyMeshDetail(&ctx, *b.poly, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *b.detail)) {
        why = "building polygons failed";
        return nullptr;
    }
    if (b.poly->npolys == 0) {
        why = "nothing walkable in it";
        return nullptr;
    }
    // The default dtQueryFilter refuses polygons whose flags are 0, so a polygon needs a set bit
    // before queries and agents can use it.
    for (int i = 0; i < b.poly->npolys; ++i) b.poly->flags[i] = b.poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    // Recast rounds the top of every walkable span up to the next cell, so the
    // mesh floats one cell height above the floor; lower it back.
    for (int i = 0; i < b.detail->nverts; ++i) b.detail->verts[i * 3 + 1] -= cfg.ch;
    // Polygon vertices are stored as cell offsets from bmin, so moving the bounds lowers them all.
    // The detail vertices above are world positions and had to be moved one by one.
    b.poly->bmin[1] -= cfg.ch;
    b.poly->bmax[1] -= cfg.ch;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = b.poly->verts;
    params.vertCount = b.poly->nverts;
    params.polys = b.poly->polys;
    params.polyAreas = b.poly->areas;
    params.polyFlags = b.poly->flags;
    params.polyCount = b.poly->npolys;
    params.nvp = b.poly->nvp;
    params.detailMeshes = b.detail->meshes;
    params.detailVerts = b.detail->verts;
    params.detailVertsCount = b.detail->nverts;
    params.detailTris = b.detail->tris;
    params.detailTriCount = b.detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, b.poly->bmin);
    rcVcopy(params.bmax, b.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour indexes vertices with 16 bits, which limits what a single tile can hold.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        why = "the mesh has too many vertices for one tile";
        return nullptr;
    }
    // Copied before init, because Detour takes over the buffer and writes its polygon links into
    // it.
    if (blob) blob->assign(data, data + size);
    auto out = std::make_shared<NavMeshData>();
    out->mesh = dtAllocNavMesh();
    // On success the mesh owns data. On failure it stays ours, hence the dtFree below.
    if (!out->mesh || dtStatusFailed(out->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        why = "Detour refused the mesh";
        return nullptr;
    }
    out->polygonCount = b.poly->npolys;
    return out;
}

namespace {

// "FFNM", the layout's version, the key, the polygon count, the tile's size.
constexpr char kMagic[4] = {'F', 'F', 'N', 'M'};
// Raise this when the layout or the bake steps change. The key covers only the inputs, so files
// from older bake code would otherwise still match.
constexpr uint32_t kFormat = 1;
// Written and read as raw memory: 4 + 4 + 8 + 4 + 4 = 24 bytes without padding, in the machine's
// own byte order.
struct FileHeader {
    char magic[4];
    uint32_t format;
    uint64_t key;
    int32_t polygonCount;
    int32_t size;
};

}  // namespace

std::shared_ptr<NavMeshData> ReadNavMeshFile(const std::string& path, uint64_t key, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no such file";
        return nullptr;
    }
    FileHeader h{};
    // A file shorter than the header fails the read itself. The size must be positive before it is
    // used for the allocation below.
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, 4) != 0 ||
        h.format != kFormat || h.key != key || h.size <= 0 || h.polygonCount <= 0) {
        why = "not a navigation mesh of this geometry";
        return nullptr;
    }
    // Detour will release this buffer with dtFree, so it has to come from dtAlloc.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(h.size), DT_ALLOC_PERM));
    if (!data) {
        why = "out of memory";
        return nullptr;
    }
    // After the tile the file must end; the peek turns away one with bytes left over.
    if (!in.read(reinterpret_cast<char*>(data), h.size) || in.peek() != std::char_traits<char>::eof()) {
        dtFree(data);
        why = "the file is cut short or too long";
        return nullptr;
    }
    auto out = std::make_shared<NavMeshData>();
    out->mesh = dtAllocNavMesh();
    if (!out->mesh || dtStatusFailed(out->mesh->init(data, h.size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        why = "Detour refused the mesh";
        return nullptr;
    }
    out->polygonCount = h.polygonCount;
    return out;
}

bool WriteNavMeshFile(const std::string& path, uint64_t key, int polygonCount,
                      const std::vector<unsigned char>& blob) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error is not looked at here: without the folder the stream below fails to open and the
    // flush reports it.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // A name of this process's own: two games baking the same level at once
    // must not write into one file.
    const std::string temporary = path + ".part-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        FileHeader h{};
        std::memcpy(h.magic, kMagic, 4);
        h.format = kFormat;
        h.key = key;
        h.polygonCount = polygonCount;
        h.size = static_cast<int32_t>(blob.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        // A stream that never opened or a write that failed, for example on a full disk, leaves
        // the stream in a failed state, so this one test covers them all.
        if (!out.flush()) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now, so the complete file is what gets its final
    // name.
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

}  // namespace orrin
