/*
 * Turns particle arrays into a mesh of camera-facing quads and works out the order for blending
 * them. For blended particles SortBackToFront runs first, and its indices go to BuildBillboards,
 * which picks each particle's values and asks SheetCell for its part of the texture. The buffers
 * belong to the caller and are resized in place.
 */
#include "Render/Billboards.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orrin {
namespace {
// With values {2, 3}, particle 1 gets 3 and so does particle 5; the fallback is used for an empty
// array only.
template <class T>
T Pick(std::span<const T> values, size_t i, T fallback) {
    if (values.empty()) return fallback;
    return i < values.size() ? values[i] : values.back();
}
}  // namespace

void SheetCell(float frame, int columns, int rows, Vec2& min, Vec2& max) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int cells = columns * rows;
    // NaN fails both comparisons and lands on the first cell.
    const float f = frame > 0.0f ? std::min(frame, 1.0f) : 0.0f;
    // The min keeps frame 1 inside the sheet: with 4 x 2 cells it gives 8, cut to 7, which is
    // column 3 of row 1.
    const int cell = std::min(static_cast<int>(f * static_cast<float>(cells)), cells - 1);
    const int col = cell % columns, row = cell / columns;
    const float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
    // Rows count from the top of the picture; texture coordinates from its bottom.
    min = {static_cast<float>(col) * w, 1.0f - static_cast<float>(row + 1) * h};
    max = {min.x + w, min.y + h};
}

void BuildBillboards(const BillboardData& data, const Vec3& right, const Vec3& up, Mesh& out,
                     std::span<const uint32_t> order) {
    const size_t count = order.empty() ? data.positions.size() : order.size();
    auto& verts = out.EditVertices();
    auto& normals = out.EditNormals();
    auto& uvs = out.EditUVs();
    auto& colors = out.EditColors();
    auto& indices = out.EditIndices();
    verts.resize(count * 4);
    normals.resize(count * 4);
    uvs.resize(count * 4);
    colors.resize(count * 4);
    indices.resize(count * 6);
    // The axes are left-handed: up (0, 1, 0) cross right (1, 0, 0) is (0, 0, -1), against a
    // forward of +z.
    const Vec3 facing = glm::cross(up, right);  // towards the camera
    const float toRad = std::numbers::pi_v<float> / 180.0f;
    const bool sheet = !data.frames.empty() && data.sheetColumns * data.sheetRows > 1;
    // Counts the quads really written, so an index that is skipped leaves no gap of stale vertices
    // between two quads.
    size_t written = 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = order.empty() ? k : order[k];
        if (i >= data.positions.size()) continue;
        const Vec3 p = data.positions[i];
        const float half = 0.5f * Pick(data.sizes, i, 1.0f);
        const Color c = Pick(data.colors, i, Color{});
        const float rot = Pick(data.rotations, i, 0.0f) * toRad;
        Vec3 r = right, u = up;
        if (rot != 0.0f) {
            // Clockwise on screen: right turns down, up turns right.
            float cs = std::cos(rot), sn = std::sin(rot);
            r = right * cs - up * sn;
            u = up * cs + right * sn;
        }
        r *= half;
        u *= half;
        const size_t v = written * 4;
        // Corners go bottom-left, top-left, top-right, bottom-right, which makes both triangles
        // (0, 1, 2 and 0, 2, 3) wind clockwise for the camera.
        verts[v + 0] = p - r - u;
        verts[v + 1] = p - r + u;
        verts[v + 2] = p + r + u;
        verts[v + 3] = p + r - u;
        Vec2 t0{0, 0}, t1{1, 1};
        if (sheet) SheetCell(Pick(data.frames, i, 0.0f), data.sheetColumns, data.sheetRows, t0, t1);
        uvs[v + 0] = {t0.x, t0.y};
        uvs[v + 1] = {t0.x, t1.y};
        uvs[v + 2] = {t1.x, t1.y};
        uvs[v + 3] = {t1.x, t0.y};
        for (int j = 0; j < 4; ++j) {
            normals[v + j] = facing;
            colors[v + j] = c;
        }
        const uint32_t b = static_cast<uint32_t>(v);
        const size_t ix = written * 6;
        indices[ix + 0] = b;
        indices[ix + 1] = b + 1;
        indices[ix + 2] = b + 2;
        indices[ix + 3] = b;
        indices[ix + 4] = b + 2;
        indices[ix + 5] = b + 3;
        ++written;
    }
    if (written != count) {  // order named particles that do not exist
        verts.resize(written * 4);
        normals.resize(written * 4);
        uvs.resize(written * 4);
        colors.resize(written * 4);
        indices.resize(written * 6);
    }
}

void SortBackToFront(std::span<const Vec3> positions, const Vec3& cameraPosition, const Vec3& cameraForward,
                     std::vector<uint32_t>& order, std::vector<float>& scratchDepths) {
    order.resize(positions.size());
    scratchDepths.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        order[i] = static_cast<uint32_t>(i);
        scratchDepths[i] = glm::dot(positions[i] - cameraPosition, cameraForward);
    }
    const float* depth = scratchDepths.data();
    // Equal depths fall back to the index. std::sort is not stable, and without this rule
    // particles at one depth could swap places between frames and flicker.
    std::sort(order.begin(), order.end(), [depth](uint32_t a, uint32_t b) {
        return depth[a] > depth[b] || (depth[a] == depth[b] && a < b);
    });
}

}  // namespace orrin
