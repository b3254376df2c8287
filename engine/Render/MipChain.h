#pragma once
#include <cstdint>

namespace orrin {

// Smaller levels of an 8-bit RGBA picture, made on the CPU. A software GL
// makes them with a draw of its own, whose shaders it compiles the first
// time: a tenth of a second of the game's first frame.

// Pixels across (or down) level `level` of a picture `size` pixels across:
// halved and rounded down per level, never below one.
int MipSize(int size, int level);
// Levels of a full chain down to 1 x 1, the picture itself included.
int MipLevelCount(int width, int height);

// Rows [rowBegin, rowEnd) of the level below `src` (width x height, rows of
// width * 4 bytes): each pixel the rounded mean of the 2 x 2 block above it,
// a block that runs off an odd edge repeating the edge. `dst` points at the
// level's row `rowBegin`. The order of rows does not matter, so pictures
// stored either way up halve alike.
void HalveRgba(const uint8_t* src, int width, int height, int rowBegin, int rowEnd, uint8_t* dst);

}  // namespace orrin
