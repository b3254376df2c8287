/*
 * Packs pictures into shared square pages in memory and tracks which page rows have changed. Add
 * sizes a padded cell, has Fit reserve room for it on the newest page or a fresh one, and lets
 * Blit write the pixels. TakeDirtyRows then hands over the rows written since it last reported
 * that page.
 */
#include "Render/UiSpriteAtlas.h"

#include <algorithm>

namespace orrin {

// Fills a shelf left to right, then starts the next above its tallest cell. The width is not
// checked again after that, so w must not exceed kPageSize.
bool UiSpriteAtlas::Fit(Page& p, int w, int h, int& x, int& y) {
    if (p.shelfX + w > kPageSize) {
        p.shelfY += p.shelfHeight;
        p.shelfX = 0;
        p.shelfHeight = 0;
    }
    if (p.shelfY + h > kPageSize) return false;
    x = p.shelfX;
    y = p.shelfY;
    p.shelfX += w;
    p.shelfHeight = std::max(p.shelfHeight, h);
    return true;
}

void UiSpriteAtlas::Blit(Page& p, const Bitmap& pic, int x0, int y0) {
    const int w = pic.width, h = pic.height, m = kMargin;
    // Page cell (cx, cy) in [-m, w + m) × [-m, h + m) takes the nearest picture pixel.
    for (int cy = -m; cy < h + m; ++cy) {
        // With h = 4, cy = 0 reads picture row 3, and cy = -1 clamps to row 3 too, repeating the
        // edge into the margin.
        const int sy = std::clamp(h - 1 - cy, 0, h - 1);  // the page runs bottom up
        uint8_t* row = &p.rgba[(static_cast<size_t>(y0 + m + cy) * kPageSize + static_cast<size_t>(x0)) * 4];
        for (int cx = -m; cx < w + m; ++cx) {
            const int sx = std::clamp(cx, 0, w - 1);
            const uint8_t* src =
                &pic.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4];
            uint8_t* dst = row + static_cast<size_t>(cx + m) * 4;
            const unsigned a = src[3];
            // Colour is premultiplied by alpha, rounded: 200 at alpha 128 gives 25727 / 255 = 100.
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + 127) / 255);
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    const int y1 = y0 + h + 2 * m;
    // Equal ends mean no dirty rows; taking the minimum with that 0 would stretch the range down
    // to row 0.
    if (p.dirty0 == p.dirty1) {
        p.dirty0 = y0;
        p.dirty1 = y1;
    } else {
        p.dirty0 = std::min(p.dirty0, y0);
        p.dirty1 = std::max(p.dirty1, y1);
    }
}

bool UiSpriteAtlas::Add(const Bitmap& picture, Place& out) {
    if (picture.IsEmpty() || picture.width > kMaxSide || picture.height > kMaxSide) return false;
    // Cells on multiples of the coarsest mip level's block, so mips of two
    // neighbours never share a texel.
    constexpr int block = 1 << kMipLevels;
    auto round = [](int v) { return (v + block - 1) / block * block; };
    const int cw = round(picture.width + 2 * kMargin), ch = round(picture.height + 2 * kMargin);
    int x = 0, y = 0;
    // Earlier pages are not tried again, so their leftover space stays empty.
    if (pages_.empty() || !Fit(*pages_.back(), cw, ch, x, y)) {
        auto page = std::make_unique<Page>();
        page->rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        pages_.push_back(std::move(page));
        if (!Fit(*pages_.back(), cw, ch, x, y)) return false;
    }
    Blit(*pages_.back(), picture, x, y);
    out.page = PageCount() - 1;
    const float s = 1.0f / static_cast<float>(kPageSize);
    // The margin is left out; uvMin is the picture's bottom left corner.
    out.uvMin = Vec2(static_cast<float>(x + kMargin), static_cast<float>(y + kMargin)) * s;
    out.uvMax = Vec2(static_cast<float>(x + kMargin + picture.width),
                     static_cast<float>(y + kMargin + picture.height)) *
                s;
    return true;
}

// The range excludes y1; on false, y0 and y1 are left untouched.
bool UiSpriteAtlas::TakeDirtyRows(int page, int& y0, int& y1) {
    Page& p = *pages_[static_cast<size_t>(page)];
    if (p.dirty0 == p.dirty1) return false;
    y0 = p.dirty0;
    y1 = p.dirty1;
    p.dirty0 = p.dirty1 = 0;
    return true;
}

}  // namespace orrin
