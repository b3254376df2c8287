/*
 * Checks how UiSpriteAtlas packs small pictures into shared pages. Add() copies a bitmap into a
 * page and reports the page and UV rectangle; the tests turn those UVs back into pixels and read
 * the page memory directly. The test pictures encode each pixel's position in its colour, so a
 * flip or shift shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include "Render/UiSpriteAtlas.h"

namespace orrin {
namespace {

// A picture whose every pixel tells where it came from.
Bitmap Marked(int w, int h, uint8_t alpha = 255) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows run from the top. Red and green hold x and y times 4, so pixel (19, 9) reads 76
            // and 36; the values repeat after 64 pixels.
            uint8_t* p =
                &b.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 4);
            p[2] = 200;
            p[3] = alpha;
        }
    return b;
}

const uint8_t* PagePixel(const UiSpriteAtlas& a, int page, int x, int y) {
    // Row 0 is the bottom of the page. There is no range check, so x and y must lie inside it.
    return a.PagePixels(page) +
           (static_cast<size_t>(y) * UiSpriteAtlas::kPageSize + static_cast<size_t>(x)) * 4;
}

TEST(UiSpriteAtlas, StoresPicturesBottomUpWithRepeatedEdges) {
    UiSpriteAtlas atlas;
    UiSpriteAtlas::Place p;
    ASSERT_TRUE(atlas.Add(Marked(20, 10), p));
    EXPECT_EQ(p.page, 0);
    const float n = UiSpriteAtlas::kPageSize;
    const int x0 = static_cast<int>(p.uvMin.x * n), y0 = static_cast<int>(p.uvMin.y * n);
    EXPECT_EQ(static_cast<int>(p.uvMax.x * n) - x0, 20);
    EXPECT_EQ(static_cast<int>(p.uvMax.y * n) - y0, 10);
    // The picture's top-left pixel is the page's upper-left corner of it.
    const uint8_t* topLeft = PagePixel(atlas, 0, x0, y0 + 9);
    // Row y0 + 9 is the highest of the ten, so it must hold the picture's row 0.
    EXPECT_EQ(topLeft[0], 0);
    EXPECT_EQ(topLeft[1], 0);
    const uint8_t* bottomRight = PagePixel(atlas, 0, x0 + 19, y0);
    EXPECT_EQ(bottomRight[0], 76);
    EXPECT_EQ(bottomRight[1], 36);
    // Outside it, the nearest edge pixel again.
    const uint8_t* beyond =
        PagePixel(atlas, 0, x0 + 19 + UiSpriteAtlas::kMargin, y0 - UiSpriteAtlas::kMargin);
    // This spot lies kMargin to the right and below, so the corner pixel (19, 9) repeats there.
    EXPECT_EQ(beyond[0], 76);
    EXPECT_EQ(beyond[1], 36);
    int y1 = 0, y2 = 0;
    // The changed rows must include the margins, or the repeated edges would be left out. Taking
    // them also clears them, as the second call shows.
    ASSERT_TRUE(atlas.TakeDirtyRows(0, y1, y2));
    EXPECT_LE(y1, y0 - UiSpriteAtlas::kMargin);
    EXPECT_GE(y2, y0 + 10 + UiSpriteAtlas::kMargin);
    EXPECT_FALSE(atlas.TakeDirtyRows(0, y1, y2));
}

TEST(UiSpriteAtlas, PremultipliesTheColours) {
    UiSpriteAtlas atlas;
    UiSpriteAtlas::Place p;
    ASSERT_TRUE(atlas.Add(Marked(8, 8, 128), p));
    const float n = UiSpriteAtlas::kPageSize;
    const uint8_t* px = PagePixel(atlas, 0, static_cast<int>(p.uvMin.x * n), static_cast<int>(p.uvMin.y * n));
    // 200 × 128 / 255 is 100.4, stored as 100.
    EXPECT_EQ(px[2], 100);  // 200 at half alpha
    EXPECT_EQ(px[3], 128);
}

TEST(UiSpriteAtlas, NeighboursNeverOverlapAndAFullPageOpensAnother) {
    UiSpriteAtlas atlas;
    std::vector<UiSpriteAtlas::Place> places;
    const int side = UiSpriteAtlas::kMaxSide;
    // Whole cells that fit along one side, squared; a cell is a picture with a margin on both
    // sides.
    const int perPage = (UiSpriteAtlas::kPageSize / (side + 2 * UiSpriteAtlas::kMargin)) *
                        (UiSpriteAtlas::kPageSize / (side + 2 * UiSpriteAtlas::kMargin));
    // Runs once more than a page holds, so the last picture needs page 1.
    for (int i = 0; i <= perPage; ++i) {
        UiSpriteAtlas::Place p;
        ASSERT_TRUE(atlas.Add(Marked(side, side), p)) << i;
        places.push_back(p);
    }
    EXPECT_EQ(atlas.PageCount(), 2);
    EXPECT_EQ(places.back().page, 1);
    const float margin = static_cast<float>(UiSpriteAtlas::kMargin) / UiSpriteAtlas::kPageSize;
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size(); ++j) {
            if (places[i].page != places[j].page) continue;
            const auto& a = places[i];
            const auto& b = places[j];
            // Being clear on one axis is enough. The gap is two margins, one for each picture;
            // 1e-6 absorbs rounding.
            const bool apart =
                a.uvMax.x + 2 * margin <= b.uvMin.x + 1e-6f || b.uvMax.x + 2 * margin <= a.uvMin.x + 1e-6f ||
                a.uvMax.y + 2 * margin <= b.uvMin.y + 1e-6f || b.uvMax.y + 2 * margin <= a.uvMin.y + 1e-6f;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
}

TEST(UiSpriteAtlas, LargePicturesAreLeftToTheirOwnTexture) {
    UiSpriteAtlas atlas;
    UiSpriteAtlas::Place p;
    // One side over the limit is enough to refuse, and a refused or empty bitmap opens no page.
    EXPECT_FALSE(atlas.Add(Marked(UiSpriteAtlas::kMaxSide + 1, 8), p));
    EXPECT_FALSE(atlas.Add(Bitmap(), p));
    EXPECT_EQ(atlas.PageCount(), 0);
}

}  // namespace
}  // namespace orrin
