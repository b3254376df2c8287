/*
 * Loads a picture and measures it by visiting pixels one at a time through At(). The region
 * methods first clip the region to the picture, which keeps At() inside the pixel data, and then
 * return a count or a share from 0 to 1. Load() has to succeed before the measurements mean
 * anything. The colour tests at the end are plain functions, passed in as the Test argument.
 */
#include "ShotCheck.h"

#include <vector>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace orrin::test {

// On failure the picture held before stays in place, so callers must check the result and not just
// go on measuring.
bool ShotCheck::Load(const std::string& path) {
    std::string error;
    auto img = Bitmap::Load(path, &error);
    if (!img) {
        why_ = path + ": " + (error.empty() ? "cannot be read" : error);
        return false;
    }
    image_ = std::move(*img);
    return true;
}

// Does no range check, so callers must clip first. Pixels are four bytes each, row by row: at
// width 540, pixel (2, 1) starts at (540 + 2) * 4 = 2168. The fourth byte is ignored.
ShotCheck::Rgb ShotCheck::At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)) * 4;
    return {image_.rgba[i], image_.rgba[i + 1], image_.rgba[i + 2]};
}

size_t ShotCheck::DistinctColours() const {
    std::unordered_map<uint32_t, int> seen;
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) {
            const Rgb c = At(x, y);
            // Packs the colour into one key, so (255, 128, 0) becomes 0xFF8000.
            ++seen[static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                   static_cast<uint32_t>(c.b)];
        }
    return seen.size();
}

float ShotCheck::CommonestShare() const {
    std::unordered_map<uint32_t, int> seen;
    int most = 0;
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) {
            const Rgb c = At(x, y);
            most = std::max(most, ++seen[static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                                         static_cast<uint32_t>(c.b)]);
        }
    const int all = image_.width * image_.height;
    // An empty picture gives 1, the same answer as a picture of one flat colour.
    return all > 0 ? static_cast<float>(most) / static_cast<float>(all) : 1.0f;
}

ShotCheck::Found ShotCheck::Find(Region r, Test test) const {
    Found f;
    // Starts inside out so that the first match sets all four edges through min and max. With no
    // match the bounds stay that way, so check count before using them.
    f.bounds = {r.x1, r.y1, r.x0, r.y0};
    for (int y = std::max(0, r.y0); y < std::min(r.y1, image_.height); ++y)
        for (int x = std::max(0, r.x0); x < std::min(r.x1, image_.width); ++x)
            if (test(At(x, y))) {
                ++f.count;
                f.bounds.x0 = std::min(f.bounds.x0, x);
                f.bounds.y0 = std::min(f.bounds.y0, y);
                // One past the pixel, since region ends are excluded.
                f.bounds.x1 = std::max(f.bounds.x1, x + 1);
                f.bounds.y1 = std::max(f.bounds.y1, y + 1);
            }
    return f;
}

float ShotCheck::Share(Region r, Test test) const {
    // Clips as Find() does, so both cover the same pixels. Each side is held at 0 on its own, or
    // two negative sides would multiply into a positive area.
    const int area = std::max(0, std::min(r.x1, image_.width) - std::max(0, r.x0)) *
                     std::max(0, std::min(r.y1, image_.height) - std::max(0, r.y0));
    return area > 0 ? static_cast<float>(Find(r, test).count) / static_cast<float>(area) : 0.0f;
}

float ShotCheck::Difference(const ShotCheck& other, Region r) const {
    int differ = 0, all = 0;
    for (int y = std::max(0, r.y0); y < std::min({r.y1, image_.height, other.image_.height}); ++y)
        for (int x = std::max(0, r.x0); x < std::min({r.x1, image_.width, other.image_.width}); ++x) {
            const Rgb a = At(x, y), b = other.At(x, y);
            ++all;
            // The three channel differences are summed: 20 in each makes 60 and still counts as
            // equal, 61 does not.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++differ;
        }
    // Only pixels present in both pictures are compared; with none, the answer is 0, as if nothing
    // had changed.
    return all > 0 ? static_cast<float>(differ) / static_cast<float>(all) : 0.0f;
}

float ShotCheck::ShapeChange(const ShotCheck& other, Region r, Test test, int slack) const {
    const int x0 = std::max(0, r.x0), y0 = std::max(0, r.y0);
    const int x1 = std::min(r.x1, image_.width), y1 = std::min(r.y1, image_.height);
    if (x1 <= x0 || y1 <= y0) return 0.0f;
    const int w = x1 - x0, h = y1 - y0;
    // Both masks over the region grown by the slack, outside the picture false.
    const int gw = w + 2 * slack, gh = h + 2 * slack;
    // The margin of slack pixels on each side keeps the shifted lookups below inside the mask:
    // with a slack of 2, column 2 moved by -2 reads column 0.
    std::vector<uint8_t> a(static_cast<size_t>(gw * gh), 0), b(a.size(), 0);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            const int px = x0 - slack + x, py = y0 - slack + y;
            const size_t i = static_cast<size_t>(y * gw + x);
            if (px >= 0 && py >= 0 && px < image_.width && py < image_.height) a[i] = test(At(px, py));
            if (px >= 0 && py >= 0 && px < other.image_.width && py < other.image_.height)
                b[i] = test(other.At(px, py));
        }
    float best = 1.0f;
    bool any = false;
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx) {
            int either = 0, one = 0;
            for (int y = slack; y < slack + h; ++y)
                for (int x = slack; x < slack + w; ++x) {
                    const bool pa = a[static_cast<size_t>(y * gw + x)];
                    const bool pb = b[static_cast<size_t>((y + dy) * gw + x + dx)];
                    either += pa || pb;
                    one += pa != pb;
                }
            // A shift where neither mask has a pixel says nothing about the fit, and would divide
            // by zero.
            if (either == 0) continue;
            any = true;
            // With 100 pixels set in either mask and 10 of them in just one, this shift scores
            // 0.1; the lowest score wins.
            best = std::min(best, static_cast<float>(one) / static_cast<float>(either));
        }
    // 0 when the colour is in neither picture. A shape that is in this picture and wholly gone
    // from the other scores 1.
    return any ? best : 0.0f;
}

namespace shades {
// Tests how far blue leads the other channels as well as its level: (20, 60, 200) passes, while
// the paler (150, 200, 240) fails because blue leads red by only 90.
bool StreamBlue(ShotCheck::Rgb c) {
    return c.b >= 150 && c.b - c.r >= 120 && c.b - c.g >= 90;
}
bool FireOrange(ShotCheck::Rgb c) {
    return c.r >= 220 && c.g >= 75 && c.g <= 190 && c.b <= 100 && c.r - c.g >= 60;
}
// Overlaps FireOrange: (220, 150, 50) passes both, so the region has to tell them apart.
bool CoinGold(ShotCheck::Rgb c) {
    return c.r >= 200 && c.g >= 120 && c.g <= 215 && c.b <= 120;
}
bool GemCyan(ShotCheck::Rgb c) {
    return c.b >= 180 && c.r <= 140 && c.g >= 120;
}
// Overlaps GemCyan in the same way: (100, 150, 210) passes both.
bool GaugeBlue(ShotCheck::Rgb c) {
    return c.b >= 200 && c.r <= 110 && c.g >= 130 && c.g <= 200;
}
bool NearWhite(ShotCheck::Rgb c) {
    // Judged by the darkest channel, so a bright tint such as (255, 255, 200) fails.
    return std::min({c.r, c.g, c.b}) >= 225;
}
bool WinGreen(ShotCheck::Rgb c) {
    return c.g >= 130 && c.g - c.r >= 60 && c.g - c.b >= 40;
}
}  // namespace shades

}  // namespace orrin::test
