#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Render/UiGlyphAtlas.h"

namespace orrin {

// One TrueType face for the UI. Glyphs are rasterised once, on first use, as
// signed distance fields at one base size into the shared atlas, so text of
// any size (and its outline) draws from the same pictures.
class UiFont {
public:
    // Pixels per em the glyphs are rasterised at, and the distance they carry around their outline.
    static constexpr float kBaseSize = 48.0f;
    static constexpr int kSpread = 8;

    struct Glyph {
        float advance = 0;  // base pixels
        float x0 = 0, y0 = 0, x1 = 0,
              y1 = 0;                        // the picture around the pen on the baseline, y up, base pixels
        int ax = 0, ay = 0, aw = 0, ah = 0;  // where it sits in the atlas; aw 0: nothing to draw
        bool missing = false;                // the face has no such character
    };

    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    // Null, with the reason in `why`, when the file does not read or is no
    // TrueType face (OpenType faces with PostScript outlines are refused too).
    // "file.ttc#Family Name" picks that family's face out of a collection
    // (the CJK collections hold one face per region); without it, the first.
    static std::unique_ptr<UiFont> Load(const std::string& path, std::string* why = nullptr);

    // The glyph of a character, rasterised into `atlas` the first time.
    const Glyph& Find(uint32_t codepoint, UiGlyphAtlas& atlas);
    // Starts making the printable ASCII glyphs' distance fields on a thread
    // of its own, so the first frame's texts find most of them made; Find
    // still places them in the atlas in the order they are asked for, and
    // makes one itself that the thread has not reached. Once per face.
    void PrepareAhead();
    // Extra advance between two neighbours, base pixels.
    float Kerning(uint32_t left, uint32_t right);

    // Base pixels: above the baseline, below it (negative), between lines.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    const std::string& Path() const { return path_; }
    // Whether the atlas ran out of room for a glyph of this face.
    bool AtlasFull() const { return atlasFull_; }

private:
    UiFont();
    Glyph Rasterise(uint32_t codepoint, UiGlyphAtlas& atlas);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    // Latin-1 by index; anything else by map (filled once per character).
    std::array<Glyph, 256> latin_{};
    std::array<bool, 256> latinReady_{};
    std::unordered_map<uint32_t, Glyph> others_;
    std::vector<float> asciiKerning_;  // 95 × 95 printable pairs, NaN until asked
    bool atlasFull_ = false;
};

}  // namespace orrin
