#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Render/UiFont.h"
#include "UI/Text.h"
#include "UI/TextAnchor.h"

namespace orrin {

// Where the characters of a label go: runs of text in the regular or bold
// face, broken into lines at spaces when a line would leave the rect (and at
// line breaks), each line placed by the alignment. A character the face does
// not have comes from the fallback face (the CJK one), so mixed text draws;
// text in such a script may also break between its characters, as Chinese
// is written without spaces. Positions are in screen
// pixels inside the rect, from its lower-left corner, y up. Without a face
// every character is a box, so a missing font still shows where text is.
class UiTextLayout {
public:
    struct Placed {
        const UiFont::Glyph* glyph = nullptr;  // null: a box (no font)
        float x = 0, y = 0;                    // pen on the baseline
        float scale = 1;                       // screen pixels per base pixel
        uint32_t codepoint = 0;
        uint16_t run = 0;
        bool bold = false;
        bool fallback = false;  // from the fallback face
    };
    struct Line {
        int first = 0, count = 0;  // into Glyphs(), spaces included
        float left = 0, width = 0, baseline = 0;
    };
    struct Params {
        float size = 14;  // screen pixels per em
        float width = 0;  // of the rect; 0 or less: no wrapping
        float height = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
    };

    // A missing bold face falls back to the regular one and the other way round.
    void Layout(std::span<const TextRun> runs, UiFont* regular, UiFont* bold, UiGlyphAtlas& atlas,
                const Params& p, UiFont* fallback = nullptr);

    const std::vector<Placed>& Glyphs() const { return glyphs_; }
    const std::vector<Line>& Lines() const { return lines_; }
    // Characters of the last layout that no face has (drawn as the face's box).
    const std::vector<uint32_t>& Missing() const { return missing_; }
    float LineHeight() const { return lineHeight_; }

    // The box a placeholder character fills, in ems: what text without a font draws.
    static constexpr float kBoxAdvance = 0.55f, kBoxLeft = 0.06f, kBoxRight = 0.49f, kBoxTop = 0.7f;

    // The next character of UTF-8 text from `i` (moved past it); broken bytes read as U+FFFD.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);
    // Whether a line may end between two characters with no space between them:
    // around Chinese and Japanese characters, except before closing marks
    // ("，" "。" "）") and after opening ones ("（").
    static bool CanBreakBetween(uint32_t left, uint32_t right);

private:
    struct Char {
        uint32_t cp;
        uint16_t run;
        bool bold;
        float kern;     // before it, from its left neighbour
        float advance;  // screen pixels
        const UiFont::Glyph* glyph;
        const UiFont* face;
        float scale;
    };
    std::vector<Char> chars_;
    std::vector<Placed> glyphs_;
    std::vector<Line> lines_;
    std::vector<uint32_t> missing_;
    float lineHeight_ = 0;
};

}  // namespace orrin
