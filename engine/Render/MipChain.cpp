/*
 * Computes mip level sizes and counts, and averages one RGBA level into the next, in bands of rows
 * if wanted.
 */
#include "Render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace orrin {

int MipSize(int size, int level) {
    // Capping the shift at 30 keeps it defined for a 32-bit int. Size 5 gives 5, 2, 1, 1 and so
    // on.
    return std::max(1, std::max(1, size) >> std::clamp(level, 0, 30));
}

int MipLevelCount(int width, int height) {
    int levels = 1;
    for (int n = std::max(width, height); n > 1; n >>= 1) ++levels;
    return levels;
}

void HalveRgba(const uint8_t* src, int width, int height, int rowBegin, int rowEnd, uint8_t* dst) {
    if (!src || !dst || width <= 0 || height <= 0) return;
    const int w = MipSize(width, 1), h = MipSize(height, 1);
    rowBegin = std::max(0, rowBegin);
    rowEnd = std::min(h, rowEnd);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = rowBegin; y < rowEnd; ++y) {
        const uint8_t* top = src + static_cast<size_t>(std::min(2 * y, height - 1)) * stride;
        const uint8_t* bottom = src + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * stride;
        // Output rows count from the clamped rowBegin, so each band writes from the start of its
        // own `dst`.
        uint8_t* out = dst + static_cast<size_t>(y - rowBegin) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const size_t left = static_cast<size_t>(std::min(2 * x, width - 1)) * 4;
            // The clamp matters only at width 1, where the pixel pairs with itself; width 5 gives
            // w = 2 and reads columns 0 to 3.
            const size_t right = static_cast<size_t>(std::min(2 * x + 1, width - 1)) * 4;
            for (size_t c = 0; c < 4; ++c) {
                const unsigned sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
                // Adding 2 rounds to nearest: a sum of 7 gives 2, and the largest, 1020, gives
                // 255.
                out[static_cast<size_t>(x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
}

}  // namespace orrin
