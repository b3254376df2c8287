/*
 * Packs glyph pictures left to right on shelves and tracks one band of changed rows. Allocate
 * reserves a place and Write fills it, so the two are called in that order. TakeDirtyRows hands
 * the band over and empties it, so one consumer should take it.
 */
#include "Render/UiGlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace orrin {

namespace {
constexpr int kGap = 1;  // keeps bilinear samples of one glyph from reaching the next
}

UiGlyphAtlas::UiGlyphAtlas(int width, int height, int maxHeight)
    : width_(std::max(16, width)),
      height_(std::max(16, height)),
      maxHeight_(std::max(height_, maxHeight)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

bool UiGlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    const int cw = w + kGap, ch = h + kGap;
    if (cw > width_) return false;
    // A full row starts a new shelf above the tallest picture of the old one.
    if (shelfX_ + cw > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + ch > height_) {
        if (height_ * 2 > maxHeight_) return false;
        height_ *= 2;
        // The width never changes, so old rows keep their offsets and growing just appends zeroed
        // rows.
        pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        ++generation_;
        dirty0_ = 0;
        dirty1_ = height_;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += cw;
    shelfHeight_ = std::max(shelfHeight_, ch);
    return true;
}

void UiGlyphAtlas::Write(int x, int y, int w, int h, const uint8_t* pixels) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return;
    for (int r = 0; r < h; ++r)
        std::memcpy(
            &pixels_[static_cast<size_t>(y + r) * static_cast<size_t>(width_) + static_cast<size_t>(x)],
            pixels + static_cast<size_t>(r) * static_cast<size_t>(w), static_cast<size_t>(w));
    // Equal bounds mean an empty band; otherwise it widens to cover both writes.
    if (dirty0_ == dirty1_) {
        dirty0_ = y;
        dirty1_ = y + h;
    } else {
        dirty0_ = std::min(dirty0_, y);
        dirty1_ = std::max(dirty1_, y + h);
    }
}

// Size and generation stay, but places handed out earlier become void.
void UiGlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirty0_ = 0;
    dirty1_ = height_;
}

bool UiGlyphAtlas::TakeDirtyRows(int& y0, int& y1) {
    if (dirty0_ == dirty1_) return false;
    y0 = dirty0_;
    y1 = dirty1_;
    dirty0_ = dirty1_ = 0;
    return true;
}

}  // namespace orrin
