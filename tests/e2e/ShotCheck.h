#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Render/Bitmap.h"

namespace orrin::test {

// Reads a screenshot the game wrote and answers the questions the window
// tests ask of it: is anything drawn, and how much of a region has a colour.
// Regions are window pixels from the top-left corner, ends excluded.
class ShotCheck {
public:
    struct Region {
        int x0, y0, x1, y1;
    };
    struct Rgb {
        int r, g, b;
    };
    using Test = bool (*)(Rgb);
    struct Found {
        int count = 0;
        Region bounds{0, 0, 0, 0};  // of the matching pixels
    };

    // False when the file is missing or does not decode (Why() says so).
    bool Load(const std::string& path);
    const std::string& Why() const { return why_; }
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }

    // Distinct RGB colours in the whole picture, and the share of pixels of
    // the most common one: a blank or cleared-only frame has few and one.
    size_t DistinctColours() const;
    float CommonestShare() const;

    float Share(Region r, Test test) const;
    // Share of the region's pixels that differ clearly from `other`'s.
    float Difference(const ShotCheck& other, Region r) const;
    Found Find(Region r, Test test) const;
    // How much the shape of a colour in the region changed in `other`,
    // whatever happens around it: of the pixels that pass `test` in either
    // picture, the share that pass in only one, with `other` moved by up to
    // `slack` pixels each way to where it fits best (so a shape that only
    // moved a little on screen counts as unchanged).
    float ShapeChange(const ShotCheck& other, Region r, Test test, int slack = 0) const;

private:
    Rgb At(int x, int y) const;
    Bitmap image_;
    std::string why_;
};

// The colours the tests look for.
namespace shades {
// The water stream, deep blue (Materials/Water), not the pale puddles or the
// cyan HUD.
bool StreamBlue(ShotCheck::Rgb c);
// Flames, embers and the fire's cones.
bool FireOrange(ShotCheck::Rgb c);
bool CoinGold(ShotCheck::Rgb c);
bool GemCyan(ShotCheck::Rgb c);
bool GaugeBlue(ShotCheck::Rgb c);
bool NearWhite(ShotCheck::Rgb c);
// "LEVEL CLEAR!" on the result card.
bool WinGreen(ShotCheck::Rgb c);
}  // namespace shades

}  // namespace orrin::test
