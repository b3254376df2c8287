/*
 * Turns runs of UTF-8 text into placed glyphs in three passes over shared vectors. The first
 * decodes and measures the characters into chars_, with their kerning and the face they came from.
 * The second cuts chars_ into lines_ by width, line feeds and script rules; the third writes
 * glyphs_ and changes each line's range from chars_ indices to glyphs_ indices. The next Layout
 * call replaces all results.
 */
#include "Render/UiTextLayout.h"

#include <cmath>

namespace orrin {

// The byte at `i` is read unchecked, so `i` must be below text.size(). Every path moves `i`
// forward, which is what ends the caller's loop. For the bytes E4 B8 AD the lead gives 4, the next
// makes it 0x138 and the last 0x4E2D.
uint32_t UiTextLayout::NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // The offending byte is not consumed, as it may start a character: E4 41 42 reads as
            // U+FFFD, then A, then B.
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

namespace {

// Chinese and Japanese: scripts written without spaces between words.
bool Ideographic(uint32_t c) {
    // Hangul syllables, from U+AC00, are in none of these ranges, so words of them stay whole like
    // Latin ones.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool OneOf(uint32_t c, std::u32string_view set) {
    return set.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}

}  // namespace

bool UiTextLayout::CanBreakBetween(uint32_t left, uint32_t right) {
    if (!Ideographic(left) && !Ideographic(right)) return false;
    if (OneOf(right, U"，。、！？：；）》」』】〉〕…—～·％,.!?:;)]}%")) return false;
    if (OneOf(left, U"（《「『【〈〔([{$#")) return false;
    return true;
}

void UiTextLayout::Layout(std::span<const TextRun> runs, UiFont* regular, UiFont* bold, UiGlyphAtlas& atlas,
                          const Params& p, UiFont* fallback) {
    chars_.clear();
    glyphs_.clear();
    lines_.clear();
    missing_.clear();
    // After these two lines either both faces are set or neither is, so a null `regular` below
    // means no font at all.
    if (!regular) regular = bold;
    if (!bold) bold = regular;
    const float em = std::max(0.0f, p.size);
    const float s = em / UiFont::kBaseSize;
    float ascent = 0.8f * em, descent = -0.2f * em, gap = 0;
    if (regular) {
        ascent = regular->Ascent() * s;
        descent = regular->Descent() * s;
        gap = regular->LineGap() * s;
    }
    lineHeight_ = ascent - descent + gap;

    // The characters with their advances; kerning only between neighbours of one face.
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        UiFont* face = run.bold ? bold : regular;
        for (size_t i = 0; i < run.text.size();) {
            uint32_t cp = NextCodepoint(run.text, i);
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            // A line feed is stored with no glyph and no advance; it only marks the break and
            // never reaches glyphs_.
            Char c{cp, static_cast<uint16_t>(r), run.bold, 0, 0, nullptr, nullptr, s};
            if (cp != '\n') {
                if (face) {
                    c.face = face;
                    c.glyph = &face->Find(cp, atlas);
                    if (c.glyph->missing && fallback && fallback != face) {
                        const UiFont::Glyph& other = fallback->Find(cp, atlas);
                        if (!other.missing) {
                            c.face = fallback;
                            c.glyph = &other;
                        }
                    }
                    if (c.glyph->missing) missing_.push_back(cp);
                    c.advance = c.glyph->advance * s;
                    // Kerning pairs belong to one face; the fallback's characters are set solid.
                    if (!chars_.empty() && chars_.back().cp != '\n' && chars_.back().bold == run.bold &&
                        chars_.back().face == face && c.face == face)
                        c.kern = face->Kerning(chars_.back().cp, cp) * s;
                } else {
                    c.advance = kBoxAdvance * em;
                }
            }
            chars_.push_back(c);
        }
    }

    // Lines, greedily: a word that would cross the right edge starts the next
    // line unless it is the first on its line (then it sticks out).
    // Lines hold ranges of characters until they are placed.
    const bool wrap = p.wrap && p.width > 0;
    const size_t n = chars_.size();
    size_t lineStart = 0;
    float pen = 0, lineWidth = 0;
    bool lineHasWord = false;
    auto endLine = [&](size_t end) {
        lines_.push_back(
            Line{static_cast<int>(lineStart), static_cast<int>(end - lineStart), 0, lineWidth, 0});
    };
    size_t i = 0;
    while (i < n) {
        if (chars_[i].cp == '\n') {
            endLine(i);
            lineStart = ++i;
            pen = lineWidth = 0;
            lineHasWord = false;
            continue;
        }
        // Each round takes the spaces and then one word; where CanBreakBetween allows it, a word
        // is as short as one character.
        const size_t spaceStart = i;
        float spaceWidth = 0;
        for (; i < n && chars_[i].cp == ' '; ++i) spaceWidth += chars_[i].kern + chars_[i].advance;
        const size_t wordStart = i;
        float wordWidth = 0;
        for (; i < n && chars_[i].cp != ' ' && chars_[i].cp != '\n' &&
               (i == wordStart || !CanBreakBetween(chars_[i - 1].cp, chars_[i].cp));
             ++i)
            wordWidth += (i == wordStart ? 0.0f : chars_[i].kern) + chars_[i].advance;
        if (wordStart == i) {  // spaces at the end of a line take no room
            pen += spaceWidth;
            continue;
        }
        // The first kern is kept out of wordWidth because it counts only when the word stays
        // behind its left neighbour.
        const float firstKern = chars_[wordStart].kern;
        // With width 100, pen 80, a space of 4 and a word of 20, 104 exceeds 100.01 and the word
        // moves down; the spaces between belong to neither line. The 0.01 keeps float rounding
        // from pushing out a word that just fits.
        if (wrap && lineHasWord && pen + spaceWidth + firstKern + wordWidth > p.width + 0.01f) {
            endLine(spaceStart);
            lineStart = wordStart;
            pen = lineWidth = wordWidth;
        } else {
            pen += spaceWidth + (spaceStart == lineStart && spaceWidth == 0 ? 0.0f : firstKern) + wordWidth;
            lineWidth = pen;
        }
        lineHasWord = true;
    }
    // Runs even for empty text, so there is at least one line and size() - 1 below cannot wrap
    // around.
    endLine(n);

    // Placement: the block of lines by the alignment's row, each line by its column.
    const int row = static_cast<int>(p.alignment) / 3, col = static_cast<int>(p.alignment) % 3;
    // Without a font at size 20, three lines make 20 + 2 * 20 = 60; centred in a height of 100 the
    // top is at 80 and the baselines at 64, 44 and 24.
    const float block = ascent - descent + lineHeight_ * static_cast<float>(lines_.size() - 1);
    const float top = row == 0 ? p.height : row == 1 ? (p.height + block) * 0.5f : block;
    for (size_t l = 0; l < lines_.size(); ++l) {
        Line& line = lines_[l];
        const size_t first = static_cast<size_t>(line.first), end = first + static_cast<size_t>(line.count);
        line.baseline = std::round(top - ascent - lineHeight_ * static_cast<float>(l));
        line.left = std::round(col == 0   ? 0.0f
                               : col == 1 ? (p.width - line.width) * 0.5f
                                          : p.width - line.width);
        // From here `first` counts in glyphs_, which lacks the line feeds and the spaces dropped
        // at wraps; the old range was read above.
        line.first = static_cast<int>(glyphs_.size());
        float x = line.left;
        for (size_t k = first; k < end; ++k) {
            const Char& c = chars_[k];
            if (k > first) x += c.kern;
            glyphs_.push_back(Placed{c.glyph, x, line.baseline, c.scale, c.cp, c.run, c.bold,
                                     c.face && c.face == fallback});
            x += c.advance;
        }
        line.count = static_cast<int>(glyphs_.size()) - line.first;
    }
}

}  // namespace orrin
