/*
 * Splits a label's text into runs of one style and works out each run's final colour. Runs keeps
 * the parsed result and calls ParseRichText only when its inputs differ from the stored copies.
 * The parser walks the text once, collecting characters and closing a run at each tag it accepts,
 * with ParseColor reading the colour tags. RunColor is applied separately, so a change of colour
 * or tint needs no new parse.
 */
#include "UI/Text.h"

#include <array>
#include <cctype>
#include <optional>

namespace orrin {

void Text::Describe(TypeBuilder<Text>& b) {
    b.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText);
}

const std::vector<TextRun>& Text::Runs() const {
    // The text and richText fields are public and can change without notice, so they are compared
    // with the copies on each call.
    if (!parsed_ || parsedRich_ != richText || parsedText_ != text) {
        parsed_ = true;
        parsedRich_ = richText;
        parsedText_ = text;
        if (richText) {
            ParseRichText(text, runs_);
        } else {
            runs_.clear();
            if (!text.empty()) runs_.push_back(TextRun{text});
        }
    }
    return runs_;
}

// A run's own colour replaces the label's, but tint and group alpha still apply to it. Only alpha
// is clamped.
Color Text::RunColor(const TextRun& run, float groupAlpha) const {
    const Color base = run.hasColor ? run.color : color;
    return Color{base.r * tint.r, base.g * tint.g, base.b * tint.b, Math::Clamp01(base.a * tint.a * groupAlpha)};
}

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names rich text accepts, as the usual web palette gives them.
constexpr std::array<NamedColor, 22> kNamed = {{
    {"aqua", 0x00ffffff},     {"black", 0x000000ff},   {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},     {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff},   {"navy", 0x000080ff},    {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff},   {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},
    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
}};

Color FromRgba(uint32_t v) {
    return Color{((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                 (v & 0xff) / 255.0f};
}

std::optional<Color> ParseColor(std::string_view s) {
    // Drops one pair of matching quotes, so "red" in quotes reads the same as red.
    if (!s.empty() && (s.front() == '"' || s.front() == '\'') && s.size() >= 2 && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (!s.empty() && s.front() == '#') {
        s.remove_prefix(1);
        if (s.size() != 6 && s.size() != 8) return std::nullopt;
        uint32_t v = 0;
        for (char c : s) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        // Six digits carry no alpha, so opaque is appended: ff8000 becomes 0xff8000ff.
        if (s.size() == 6) v = (v << 8) | 0xff;
        return FromRgba(v);
    }
    std::string lower(s);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNamed)
        if (n.name == lower) return FromRgba(n.rgba);
    return std::nullopt;
}

}  // namespace

void Text::ParseRichText(std::string_view text, std::vector<TextRun>& out) {
    out.clear();
    // A count rather than a flag, so an inner closing tag does not end an outer bold. Colours use
    // a stack for the same reason.
    int bold = 0;
    std::vector<Color> colors;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        TextRun run{current, bold > 0, !colors.empty(), colors.empty() ? Color{} : colors.back()};
        // Joins neighbours of equal style: "a<b></b>b" gives the single run "ab".
        if (!out.empty() && out.back().bold == run.bold && out.back().hasColor == run.hasColor &&
            (!run.hasColor || out.back().color == run.color))
            out.back().text += current;
        else
            out.push_back(std::move(run));
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b") {
                    // Text collected so far must be closed before the style changes, or it would
                    // take the new style.
                    flush();
                    ++bold;
                } else if (tag == "/b" && bold > 0) {
                    // A closing tag with nothing open never gets here and stays as visible text.
                    flush();
                    --bold;
                } else if (tag.substr(0, 6) == "color=") {
                    if (auto c = ParseColor(tag.substr(6))) {
                        flush();
                        colors.push_back(*c);
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // For a refused tag only the '<' is copied and scanning resumes right after it, so in
        // "<<b>x</b>" the first '<' shows and the bold still works.
        current += text[i++];
    }
    // Closes the last run; tags left open simply last to the end of the text.
    flush();
}

}  // namespace orrin
