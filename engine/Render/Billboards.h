#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "Core/Math.h"
#include "Render/Mesh.h"

namespace orrin {

// Particles as plain data, whatever simulates them. Each array is either
// empty (the default for all: size 1, white, no rotation), holds one value
// (used for all), or one per position; a shorter array repeats its last value.
struct BillboardData {
    std::span<const Vec3> positions;
    std::span<const float> sizes;  // full width, world units
    std::span<const Color> colors;
    std::span<const float> rotations;  // degrees, clockwise as seen by the camera
    // Flip-book: the texture is a grid of `sheetColumns` x `sheetRows` cells,
    // read left to right from the top row; `frames` places each particle in
    // the run, 0 the first cell and 1 the end of the last (clamped). With no
    // frames or a one-cell sheet every quad shows the whole texture.
    std::span<const float> frames;
    int sheetColumns = 1;
    int sheetRows = 1;
};

// Texture rectangle of flip-book position `frame` in a sheet of `columns`
// x `rows` cells: its bottom-left corner in `min`, top-right in `max`.
void SheetCell(float frame, int columns, int rows, Vec2& min, Vec2& max);

// Writes one camera-facing quad per particle into `out` (4 vertices, 6
// indices each), refilling it in place. `right` and `up` are the camera's
// world axes. `order`, when given, lists the particles to write in the order
// to write them (see SortBackToFront); otherwise all in their own order.
void BuildBillboards(const BillboardData& data, const Vec3& right, const Vec3& up, Mesh& out,
                     std::span<const uint32_t> order = {});

// Indices of `positions` from the farthest to the nearest along the camera's
// forward axis, for alpha blending. Refills `order` keeping its capacity.
void SortBackToFront(std::span<const Vec3> positions, const Vec3& cameraPosition, const Vec3& cameraForward,
                     std::vector<uint32_t>& order, std::vector<float>& scratchDepths);

}  // namespace orrin
