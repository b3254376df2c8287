#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Core/TypeRegistry.h"
#include "UI/Graphic.h"
#include "UI/TextAnchor.h"

namespace orrin {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;  // false: the text's own colour
    Color color;
    bool operator==(const TextRun&) const = default;
};

// A label. With rich text on, <b>…</b> and <color=#RRGGBB[AA]>…</color> (or a
// colour name such as red) style parts of it; anything else that looks like a
// tag is shown as written.
class Text : public Graphic {
public:
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    std::string font;  // empty: the game's UI font
    int32_t fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    // The runs to draw, parsed again only when the text changed.
    const std::vector<TextRun>& Runs() const;
    Color RunColor(const TextRun& run, float groupAlpha) const;

    static void ParseRichText(std::string_view text, std::vector<TextRun>& out);

    const char* TypeName() const override { return "Text"; }
    static void Describe(TypeBuilder<Text>& b);

private:
    mutable std::vector<TextRun> runs_;
    mutable std::string parsedText_;
    mutable bool parsedRich_ = false;
    mutable bool parsed_ = false;
};

}  // namespace orrin
