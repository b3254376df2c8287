#include "Render/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orrin {
namespace {

struct SizeCase {
    int width, height, levels;
    int levelOne[2];   // width and height of level 1
    int levelLast[2];  // and of the last level
};

TEST(MipChain, LevelsHalveRoundingDownToOnePixel) {
    const SizeCase cases[] = {
        {1, 1, 1, {1, 1}, {1, 1}},         {2, 2, 2, {1, 1}, {1, 1}},
        {256, 256, 9, {128, 128}, {1, 1}}, {300, 20, 9, {150, 10}, {1, 1}},  // 300 150 75 37 18 9 4 2 1
        {1, 5, 3, {1, 2}, {1, 1}},         {1024, 64, 11, {512, 32}, {1, 1}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(MipLevelCount(c.width, c.height), c.levels);
        EXPECT_EQ(MipSize(c.width, 1), c.levelOne[0]);
        EXPECT_EQ(MipSize(c.height, 1), c.levelOne[1]);
        EXPECT_EQ(MipSize(c.width, c.levels - 1), c.levelLast[0]);
        EXPECT_EQ(MipSize(c.height, c.levels - 1), c.levelLast[1]);
    }
}

// One channel's value per pixel, the others derived from it, so a mixed-up
// channel or a pixel from the wrong block shows.
std::vector<uint8_t> Picture(int w, int h, const std::vector<uint8_t>& red) {
    std::vector<uint8_t> p(static_cast<size_t>(w * h) * 4);
    for (int i = 0; i < w * h; ++i) {
        p[static_cast<size_t>(i) * 4] = red[static_cast<size_t>(i)];
        p[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(255 - red[static_cast<size_t>(i)]);
        p[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(red[static_cast<size_t>(i)] / 2);
        p[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    return p;
}

struct HalveCase {
    const char* name;
    int w, h;
    std::vector<uint8_t> red;       // by rows
    std::vector<uint8_t> expected;  // red of level 1, by rows
};

TEST(MipChain, EachPixelIsTheRoundedMeanOfItsBlock) {
    const HalveCase cases[] = {
        {"mean rounds to nearest", 2, 2, {0, 1, 2, 3}, {2}},
        {"bright block stays bright", 2, 2, {255, 255, 255, 254}, {255}},
        {"blocks do not mix", 4, 2, {10, 20, 200, 220, 30, 40, 240, 250}, {25, 228}},
        {"odd width drops the last column", 3, 2, {8, 16, 255, 24, 32, 255}, {20}},
        {"one column repeats itself", 1, 4, {0, 100, 200, 40}, {50, 120}},
        {"one row repeats itself", 4, 1, {0, 100, 200, 40}, {50, 120}},
    };
    for (const HalveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> src = Picture(c.w, c.h, c.red);
        const int w = MipSize(c.w, 1), h = MipSize(c.h, 1);
        ASSERT_EQ(static_cast<size_t>(w * h), c.expected.size());
        std::vector<uint8_t> out(static_cast<size_t>(w * h) * 4, 7);
        HalveRgba(src.data(), c.w, c.h, 0, h, out.data());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(out[i * 4], c.expected[i]) << "pixel " << i;
            // The other channels are halved the same way, not copied from red.
            EXPECT_NEAR(out[i * 4 + 1], 255 - c.expected[i], 1) << "pixel " << i;
            EXPECT_NEAR(out[i * 4 + 2], c.expected[i] / 2, 1) << "pixel " << i;
            EXPECT_EQ(out[i * 4 + 3], 255) << "pixel " << i;
        }
    }
}

// The sprite atlas remakes only the rows that changed: a band halved on its
// own must match the same rows of the whole level, two levels down.
TEST(MipChain, ABandOfRowsMatchesTheWholeLevel) {
    const int w = 8, h = 16;
    std::vector<uint8_t> red(static_cast<size_t>(w * h));
    for (size_t i = 0; i < red.size(); ++i) red[i] = static_cast<uint8_t>((i * 37 + i / 8 * 11) % 256);
    const std::vector<uint8_t> src = Picture(w, h, red);

    std::vector<uint8_t> one(static_cast<size_t>(4 * 8) * 4), two(static_cast<size_t>(2 * 4) * 4);
    HalveRgba(src.data(), w, h, 0, 8, one.data());
    HalveRgba(one.data(), 4, 8, 0, 4, two.data());

    // Rows 4..11 of the picture: rows 2..5 of level 1 and 1..2 of level 2.
    std::vector<uint8_t> bandOne(static_cast<size_t>(4 * 4) * 4), bandTwo(static_cast<size_t>(2 * 2) * 4);
    HalveRgba(src.data() + 4 * w * 4, w, 8, 0, 4, bandOne.data());
    HalveRgba(bandOne.data(), 4, 4, 0, 2, bandTwo.data());
    EXPECT_EQ(std::vector<uint8_t>(one.begin() + 2 * 4 * 4, one.begin() + 6 * 4 * 4), bandOne);
    EXPECT_EQ(std::vector<uint8_t>(two.begin() + 1 * 2 * 4, two.begin() + 3 * 2 * 4), bandTwo);

    // Rows asked for by range land at the start of `dst`.
    std::vector<uint8_t> rows(static_cast<size_t>(4 * 2) * 4);
    HalveRgba(src.data(), w, h, 3, 5, rows.data());
    EXPECT_EQ(std::vector<uint8_t>(one.begin() + 3 * 4 * 4, one.begin() + 5 * 4 * 4), rows);
}

}  // namespace
}  // namespace orrin
