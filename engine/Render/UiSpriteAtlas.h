#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Math.h"
#include "Render/Bitmap.h"

namespace orrin {

// Pages that the UI's small pictures (icons, panels, flags) share, so a
// canvas of many of them draws with a few calls. Pixels are stored as the GPU
// takes them: premultiplied, bottom row first, each picture's edge repeated
// into a margin around it so filtering (and the first mip levels) never
// reach its neighbours.
class UiSpriteAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxSide = 256;  // larger pictures keep a texture of their own
    static constexpr int kMargin = 4;
    static constexpr int kMipLevels = 2;  // below that the margin would not hold

    struct Place {
        int page = -1;
        Vec2 uvMin{0.0f}, uvMax{1.0f};  // the picture's lower-left and upper-right on the page
    };

    // Packs a picture (top row first, straight alpha); false when it is
    // larger than kMaxSide or empty. A new page opens when the last one is full.
    bool Add(const Bitmap& picture, Place& out);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    const uint8_t* PagePixels(int page) const { return pages_[static_cast<size_t>(page)]->rgba.data(); }
    // Rows of a page written since the last call, [y0, y1); false when none.
    bool TakeDirtyRows(int page, int& y0, int& y1);

private:
    struct Page {
        std::vector<uint8_t> rgba;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        int dirty0 = 0, dirty1 = 0;
    };
    bool Fit(Page& p, int w, int h, int& x, int& y);
    void Blit(Page& p, const Bitmap& picture, int x, int y);

    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace orrin
