#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Render/UiRenderer.h"
#include "Render/UiTextLayout.h"

namespace orrin {
namespace {

// A light and a heavy face from the Debian font packages; the tests skip without them.
class UiTextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string roboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
        const std::string lato = "/usr/share/fonts/truetype/lato/";
        for (const auto& p : {roboto + "Roboto-Regular.ttf", lato + "Lato-Regular.ttf"})
            if ((regular_ = UiFont::Load(p).release())) break;
        for (const auto& p : {roboto + "Roboto-Black.ttf", lato + "Lato-Black.ttf"})
            if ((bold_ = UiFont::Load(p).release())) break;
    }
    static void TearDownTestSuite() {
        delete regular_;
        delete bold_;
        regular_ = bold_ = nullptr;
    }
    void SetUp() override {
        if (!regular_ || !bold_) GTEST_SKIP() << "no Roboto or Lato installed (fonts-roboto, fonts-lato)";
    }

    const UiTextLayout& Lay(const std::string& rich, float size, float w, float h,
                            TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
        Text::ParseRichText(rich, runs);
        UiTextLayout::Params p;
        p.size = size;
        p.width = w;
        p.height = h;
        p.alignment = a;
        p.wrap = wrap;
        layout.Layout(runs, regular_, bold_, atlas, p);
        return layout;
    }
    // Ink of the placed letters (their pictures without the distance field's margin).
    static void Ink(const UiTextLayout& l, Vec2& lo, Vec2& hi) {
        lo = Vec2(1e9f);
        hi = Vec2(-1e9f);
        const float m = UiFont::kSpread;
        for (const auto& g : l.Glyphs()) {
            if (!g.glyph || g.glyph->aw == 0) continue;
            lo = glm::min(lo, Vec2(g.x + (g.glyph->x0 + m) * g.scale, g.y + (g.glyph->y0 + m) * g.scale));
            hi = glm::max(hi, Vec2(g.x + (g.glyph->x1 - m) * g.scale, g.y + (g.glyph->y1 - m) * g.scale));
        }
    }

    static inline UiFont* regular_ = nullptr;
    static inline UiFont* bold_ = nullptr;
    UiGlyphAtlas atlas;
    UiTextLayout layout;
    std::vector<TextRun> runs;
};

struct AlignCase {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 top, 1 middle, 2 bottom
};

class UiTextAlignTest : public UiTextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(UiTextAlignTest, PlacesTheLineByColumnAndTheBlockByRow) {
    const AlignCase c = GetParam();
    const float w = 400, h = 120, size = 40;
    const UiTextLayout& l = Lay("LEVEL 3", size, w, h, c.anchor);
    ASSERT_EQ(l.Lines().size(), 1u);
    const auto& line = l.Lines()[0];
    const float left = line.left, right = w - (line.left + line.width);
    switch (c.column) {
        case 0:
            EXPECT_NEAR(left, 0.0f, 0.5f);
            break;
        case 1:
            EXPECT_NEAR(left, right, 1.0f);
            break;
        case 2:
            EXPECT_NEAR(right, 0.0f, 1.0f);
            break;
    }
    const float s = size / UiFont::kBaseSize;
    const float top = line.baseline + regular_->Ascent() * s,
                bottom = line.baseline + regular_->Descent() * s;
    switch (c.row) {
        case 0:
            EXPECT_NEAR(top, h, 1.0f);
            break;
        case 1:
            EXPECT_NEAR((top + bottom) * 0.5f, h * 0.5f, 1.0f);
            break;
        case 2:
            EXPECT_NEAR(bottom, 0.0f, 1.0f);
            break;
    }
    // The letters sit inside the rect.
    Vec2 lo, hi;
    Ink(l, lo, hi);
    EXPECT_GE(lo.x, -1.0f);
    EXPECT_LE(hi.x, w + 1.0f);
    EXPECT_GE(lo.y, -1.0f);
    EXPECT_LE(hi.y, h + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, UiTextAlignTest,
    ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0}, AlignCase{TextAnchor::UpperCenter, 1, 0},
                      AlignCase{TextAnchor::UpperRight, 2, 0}, AlignCase{TextAnchor::MiddleLeft, 0, 1},
                      AlignCase{TextAnchor::MiddleCenter, 1, 1}, AlignCase{TextAnchor::MiddleRight, 2, 1},
                      AlignCase{TextAnchor::LowerLeft, 0, 2}, AlignCase{TextAnchor::LowerCenter, 1, 2},
                      AlignCase{TextAnchor::LowerRight, 2, 2}));

TEST_F(UiTextLayoutTest, WrapsAtSpacesToStayInsideTheRect) {
    const std::string text = "TOUCH AND DRAG TO MOVE";
    const float w = 220;
    const UiTextLayout& l = Lay(text, 40, w, 400, TextAnchor::UpperCenter);
    ASSERT_GE(l.Lines().size(), 3u);
    for (size_t i = 0; i < l.Lines().size(); ++i) {
        const auto& line = l.Lines()[i];
        EXPECT_LE(line.width, w + 0.01f) << "line " << i;
        // Lines go down by the line height.
        if (i > 0) {
            EXPECT_NEAR(l.Lines()[i - 1].baseline - line.baseline, l.LineHeight(), 1.0f);
        }
        // Whole words only: every line starts on a letter.
        const auto& first = l.Glyphs()[static_cast<size_t>(line.first)];
        EXPECT_TRUE(first.glyph && first.glyph->aw > 0) << "line " << i << " starts with a space";
    }
    // On a wide rect, or without wrapping, it is one line.
    EXPECT_EQ(Lay(text, 40, 2000, 400).Lines().size(), 1u);
    EXPECT_EQ(Lay(text, 40, 300, 400, TextAnchor::UpperLeft, false).Lines().size(), 1u);
}

TEST_F(UiTextLayoutTest, AWordWiderThanTheRectStaysWholeOnItsLine) {
    const UiTextLayout& l = Lay("1000000000 coins", 40, 100, 400);
    ASSERT_EQ(l.Lines().size(), 2u);
    EXPECT_GT(l.Lines()[0].width, 100.0f);
    EXPECT_EQ(l.Lines()[0].count, 10);
}

TEST_F(UiTextLayoutTest, LineBreaksStartNewLines) {
    const UiTextLayout& l = Lay("GAME\nOVER\n", 30, 0, 100);
    ASSERT_EQ(l.Lines().size(), 3u);  // the last one empty
    EXPECT_EQ(l.Lines()[0].count, 4);
    EXPECT_EQ(l.Lines()[1].count, 4);
    EXPECT_EQ(l.Lines()[2].count, 0);
    EXPECT_NEAR(l.Lines()[0].baseline - l.Lines()[1].baseline, l.LineHeight(), 1.0f);
}

TEST_F(UiTextLayoutTest, BoldRunsUseTheBoldFaceAndKeepTheirRun) {
    const UiTextLayout& l = Lay("LVL <b>42</b>$", 40, 0, 100);
    ASSERT_EQ(l.Glyphs().size(), 7u);
    const int expectRun[] = {0, 0, 0, 0, 1, 1, 2};
    for (size_t i = 0; i < 7; ++i) {
        const auto& g = l.Glyphs()[i];
        EXPECT_EQ(g.run, expectRun[i]) << i;
        EXPECT_EQ(g.bold, expectRun[i] == 1) << i;
    }
    // The same glyph of the bold face is another picture, and a heavier face is wider.
    EXPECT_EQ(l.Glyphs()[4].glyph, &bold_->Find('4', atlas));
    const float regularWidth = Lay("+42$", 40, 0, 100).Lines()[0].width;
    const float boldWidth = Lay("<b>+42$</b>", 40, 0, 100).Lines()[0].width;
    EXPECT_GT(boldWidth, regularWidth);
}

TEST_F(UiTextLayoutTest, SizeScalesEverything) {
    const float small = Lay("LEVEL 3", 20, 0, 100).Lines()[0].width;
    const float big = Lay("LEVEL 3", 60, 0, 100).Lines()[0].width;
    EXPECT_NEAR(big / small, 3.0f, 0.05f);
}

TEST_F(UiTextLayoutTest, PlacesGlyphsIntoTheAtlasOnce) {
    Lay("ABBA", 30, 0, 100);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(atlas.TakeDirtyRows(y0, y1));
    EXPECT_LT(y0, y1);
    const auto& g = layout.Glyphs();
    EXPECT_EQ(g[1].glyph, g[2].glyph);
    EXPECT_NE(g[0].glyph, g[1].glyph);
    EXPECT_GT(g[0].glyph->aw, 0);
    Lay("BAAB", 30, 0, 100);
    EXPECT_FALSE(atlas.TakeDirtyRows(x0, x1)) << "known letters are not drawn again";
}

TEST(UiTextLayoutNoFont, EveryCharacterIsABoxOfFixedAdvance) {
    std::vector<TextRun> runs{TextRun{"AB C"}};
    UiGlyphAtlas atlas;
    UiTextLayout l;
    UiTextLayout::Params p;
    p.size = 20;
    p.width = 500;
    p.height = 50;
    l.Layout(runs, nullptr, nullptr, atlas, p);
    ASSERT_EQ(l.Glyphs().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.Glyphs()[i].glyph, nullptr);
        EXPECT_NEAR(l.Glyphs()[i].x - l.Glyphs()[0].x, UiTextLayout::kBoxAdvance * 20 * static_cast<float>(i),
                    1e-3f);
    }
}

struct Utf8Case {
    std::string text;
    std::vector<uint32_t> codepoints;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesAndReplacesBrokenBytes) {
    const Utf8Case& c = GetParam();
    std::vector<uint32_t> got;
    for (size_t i = 0; i < c.text.size();) got.push_back(UiTextLayout::NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test,
                         ::testing::Values(Utf8Case{"A1$", {'A', '1', '$'}},
                                           Utf8Case{"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
                                           Utf8Case{"\xE2\x82\xAC", {0x20AC}},
                                           Utf8Case{"\xF0\x9F\x94\xA5", {0x1F525}},
                                           Utf8Case{"\xE6\xB8\xB8\xE6\x88\x8F", {0x6E38, 0x620F}},
                                           Utf8Case{"\xC3"
                                                    "A",
                                                    {0xFFFD, 'A'}},
                                           Utf8Case{"\xFF"
                                                    "B",
                                                    {0xFFFD, 'B'}},
                                           Utf8Case{"x\xE2\x82", {'x', 0xFFFD}}));

}  // namespace
}  // namespace orrin
