/*
 * Checks how text becomes placed glyphs: UTF-8 decoding, line-break rules, layout by UiTextLayout,
 * and the faces and glyphs that UiFont supplies. In the fixtures, rich text is parsed into runs,
 * Layout() takes the runs with the faces, an atlas and the rect, and the tests read Lines() and
 * Glyphs(), where a line is a first index and a count into the glyphs. Faces are loaded once per
 * suite, while the atlas, layout and runs are new for each test. Distances are in layout units
 * with y upwards. Tests that need an installed font skip without it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Render/UiRenderer.h"
#include "Render/UiTextLayout.h"

namespace orrin {
namespace {

// A light and a heavy face from the Debian font packages; the tests skip without them.
class UiTextLayoutTest : public ::testing::Test {
protected:
    // Takes the first file that loads for each weight and leaves the pointer null if none does.
    // The two weights are chosen independently. The raw pointers own the faces until
    // TearDownTestSuite deletes them.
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
        // Derived suites share these statics and load them again, so no deleted pointer may stay
        // behind. Deleting null is harmless when nothing was loaded.
        regular_ = bold_ = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests can use both faces
        // without checking them.
        if (!regular_ || !bold_) GTEST_SKIP() << "no Roboto or Lato installed (fonts-roboto, fonts-lato)";
    }

    // Returns the fixture's one layout, which the next call overwrites. A test that compares two
    // layouts must copy out what it needs in between.
    const UiTextLayout& Lay(const std::string& rich, float size, float w, float h,
                            TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
        Text::ParseRichText(rich, runs);
        UiTextLayout::Params p;
        p.size = size;
        p.width = w;
        p.height = h;
        p.alignment = a;
        p.wrap = wrap;
        // No fallback face is passed, so characters the Latin face lacks stay missing.
        layout.Layout(runs, regular_, bold_, atlas, p);
        return layout;
    }
    // Ink of the placed letters (their pictures without the distance field's margin).
    static void Ink(const UiTextLayout& l, Vec2& lo, Vec2& hi) {
        lo = Vec2(1e9f);
        hi = Vec2(-1e9f);
        // Glyph boxes are in units of the font's base size and include the margin on each side, so
        // it is taken off before scaling.
        const float m = UiFont::kSpread;
        for (const auto& g : l.Glyphs()) {
            // Characters without a face and glyphs without a picture, such as spaces, have no ink.
            // If nothing is left, the box stays inside out.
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

// The expected column and row are written out beside the anchor, so the test does not rely on the
// enum's numeric values.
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
    // Font metrics are given at the base size, and this brings them to size 40.
    const float s = size / UiFont::kBaseSize;
    // The descent is added, not subtracted, as it is a negative number. The block is judged by
    // these font metrics rather than by the ink, so its place does not depend on which letters it
    // holds.
    const float top = line.baseline + regular_->Ascent() * s,
                bottom = line.baseline + regular_->Descent() * s;
    switch (c.row) {
        case 0:
            EXPECT_NEAR(top, h, 1.0f);
            break;
        case 1:
            // The middle between ascent and descent must fall on half the height, 60.
            EXPECT_NEAR((top + bottom) * 0.5f, h * 0.5f, 1.0f);
            break;
        case 2:
            EXPECT_NEAR(bottom, 0.0f, 1.0f);
            break;
    }
    // The letters sit inside the rect.
    Vec2 lo, hi;
    // The ink is checked apart from the metrics, since right line numbers would not show glyphs
    // placed wrongly within the line.
    Ink(l, lo, hi);
    EXPECT_GE(lo.x, -1.0f);
    EXPECT_LE(hi.x, w + 1.0f);
    EXPECT_GE(lo.y, -1.0f);
    EXPECT_LE(hi.y, h + 1.0f);
}

// The nine anchors: three columns by three rows.
INSTANTIATE_TEST_SUITE_P(
    Anchors, UiTextAlignTest,
    ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0}, AlignCase{TextAnchor::UpperCenter, 1, 0},
                      AlignCase{TextAnchor::UpperRight, 2, 0}, AlignCase{TextAnchor::MiddleLeft, 0, 1},
                      AlignCase{TextAnchor::MiddleCenter, 1, 1}, AlignCase{TextAnchor::MiddleRight, 2, 1},
                      AlignCase{TextAnchor::LowerLeft, 0, 2}, AlignCase{TextAnchor::LowerCenter, 1, 2},
                      AlignCase{TextAnchor::LowerRight, 2, 2}));

// Glyphs made ahead on a face's own thread are the glyphs made on demand:
// the same distance fields and metrics, placed in the atlas in the order they
// are asked for; asked for while the thread is at work (some it has made,
// some it is making, some taken over) and once it is long done.
TEST(UiFontAhead, GlyphsMadeAheadAreTheGlyphsMadeOnDemand) {
    // Loading is the test for a usable file. That trial face is dropped at once, and just the path
    // is kept.
    std::string path;
    for (const std::string p : {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
                                "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"})
        if (UiFont::Load(p)) {
            path = p;
            break;
        }
    if (path.empty()) GTEST_SKIP() << "no Roboto or Lato installed (fonts-roboto, fonts-lato)";
    // Printable ASCII backwards (the thread goes forwards), a few twice, and
    // characters outside what is made ahead.
    std::u32string order = U"é€中";
    // Goes from 126 down to 32, 95 characters. The text added after it asks again for glyphs
    // already made.
    for (char32_t c = 126; c >= 32; --c) order += c;
    order += U"LEVEL 20 ~";
    // The first round races with the thread and the second comes after a pause; both must give the
    // same result.
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "asked once the thread is done" : "asked at once");
        // Two faces from the same file, so that glyphs made for one cannot serve the other.
        auto onDemand = UiFont::Load(path), ahead = UiFont::Load(path);
        ASSERT_TRUE(onDemand && ahead);
        ahead->PrepareAhead();
        // Equal glyphs are expected whether or not the thread has finished within this pause, so
        // its length decides what is exercised, not what passes.
        if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // One atlas for each face: places depend on the order of requests, which the loop keeps
        // the same for both.
        UiGlyphAtlas atlasA, atlasB;
        for (char32_t c : order) {
            const UiFont::Glyph& a = onDemand->Find(c, atlasA);
            const UiFont::Glyph& b = ahead->Find(c, atlasB);
            EXPECT_EQ(a.advance, b.advance) << static_cast<uint32_t>(c);
            EXPECT_EQ(a.missing, b.missing) << static_cast<uint32_t>(c);
            // Compared exactly, with no tolerance, because both ways must do the same calculation.
            EXPECT_EQ(std::vector<float>({a.x0, a.y0, a.x1, a.y1}), std::vector<float>({b.x0, b.y0, b.x1, b.y1}))
                << static_cast<uint32_t>(c);
            EXPECT_EQ(std::vector<int>({a.ax, a.ay, a.aw, a.ah}), std::vector<int>({b.ax, b.ay, b.aw, b.ah}))
                << static_cast<uint32_t>(c);
        }
        // These stop the test on a difference, because the comparison below reads width × height
        // bytes from both atlases.
        ASSERT_EQ(atlasA.Width(), atlasB.Width());
        ASSERT_EQ(atlasA.Height(), atlasB.Height());
        EXPECT_EQ(std::memcmp(atlasA.Pixels(), atlasB.Pixels(),
                              static_cast<size_t>(atlasA.Width()) * static_cast<size_t>(atlasA.Height())),
                  0);
        // Two empty atlases would also be equal, so this makes sure there was something to
        // compare.
        EXPECT_GT(onDemand->Find(U'W', atlasA).aw, 0) << "glyphs were drawn at all";
    }
}

TEST_F(UiTextLayoutTest, WrapsAtSpacesToStayInsideTheRect) {
    const std::string text = "TOUCH AND DRAG TO MOVE";
    const float w = 220;
    const UiTextLayout& l = Lay(text, 40, w, 400, TextAnchor::UpperCenter);
    // The loop below would have little to check if the text were not broken into several lines.
    ASSERT_GE(l.Lines().size(), 3u);
    for (size_t i = 0; i < l.Lines().size(); ++i) {
        const auto& line = l.Lines()[i];
        EXPECT_LE(line.width, w + 0.01f) << "line " << i;
        // Lines go down by the line height.
        if (i > 0) {
            // Baselines fall from line to line because y points upwards, hence the previous one
            // minus this one.
            EXPECT_NEAR(l.Lines()[i - 1].baseline - line.baseline, l.LineHeight(), 1.0f);
        }
        // Whole words only: every line starts on a letter.
        const auto& first = l.Glyphs()[static_cast<size_t>(line.first)];
        EXPECT_TRUE(first.glyph && first.glyph->aw > 0) << "line " << i << " starts with a space";
    }
    // On a wide rect, or without wrapping, it is one line.
    EXPECT_EQ(Lay(text, 40, 2000, 400).Lines().size(), 1u);
    // 300 is too narrow for this text, so a single line here comes from wrapping being off.
    EXPECT_EQ(Lay(text, 40, 300, 400, TextAnchor::UpperLeft, false).Lines().size(), 1u);
}

TEST_F(UiTextLayoutTest, AWordWiderThanTheRectStaysWholeOnItsLine) {
    const UiTextLayout& l = Lay("1000000000 coins", 40, 100, 400);
    // There is no break inside the number, so it overflows the 100 units, and the one break is at
    // the space.
    ASSERT_EQ(l.Lines().size(), 2u);
    EXPECT_GT(l.Lines()[0].width, 100.0f);
    // The ten digits; the space after them is not counted in the line.
    EXPECT_EQ(l.Lines()[0].count, 10);
}

TEST_F(UiTextLayoutTest, LineBreaksStartNewLines) {
    const UiTextLayout& l = Lay("GAME\nOVER\n", 30, 0, 100);
    // The final line break opens a line of its own. Break characters are not counted, which gives
    // 4, 4 and 0.
    ASSERT_EQ(l.Lines().size(), 3u);  // the last one empty
    EXPECT_EQ(l.Lines()[0].count, 4);
    EXPECT_EQ(l.Lines()[1].count, 4);
    EXPECT_EQ(l.Lines()[2].count, 0);
    EXPECT_NEAR(l.Lines()[0].baseline - l.Lines()[1].baseline, l.LineHeight(), 1.0f);
}

TEST_F(UiTextLayoutTest, BoldRunsUseTheBoldFaceAndKeepTheirRun) {
    const UiTextLayout& l = Lay("LVL <b>42</b>$", 40, 0, 100);
    ASSERT_EQ(l.Glyphs().size(), 7u);
    // Tags leave no glyphs. "LVL " with its space is run 0, "42" is run 1 and "$" is run 2: seven
    // glyphs.
    const int expectRun[] = {0, 0, 0, 0, 1, 1, 2};
    for (size_t i = 0; i < 7; ++i) {
        const auto& g = l.Glyphs()[i];
        EXPECT_EQ(g.run, expectRun[i]) << i;
        EXPECT_EQ(g.bold, expectRun[i] == 1) << i;
    }
    // The same glyph of the bold face is another picture, and a heavier face is wider.
    EXPECT_EQ(l.Glyphs()[4].glyph, &bold_->Find('4', atlas));
    // The widths are taken out as numbers, since both calls fill the same layout.
    const float regularWidth = Lay("+42$", 40, 0, 100).Lines()[0].width;
    const float boldWidth = Lay("<b>+42$</b>", 40, 0, 100).Lines()[0].width;
    EXPECT_GT(boldWidth, regularWidth);
}

TEST_F(UiTextLayoutTest, SizeScalesEverything) {
    const float small = Lay("LEVEL 3", 20, 0, 100).Lines()[0].width;
    const float big = Lay("LEVEL 3", 60, 0, 100).Lines()[0].width;
    // From 20 to 60 is a factor of three.
    EXPECT_NEAR(big / small, 3.0f, 0.05f);
}

TEST_F(UiTextLayoutTest, PlacesGlyphsIntoTheAtlasOnce) {
    Lay("ABBA", 30, 0, 100);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Taking the rows also clears them, so a later call reports just what was drawn since.
    ASSERT_TRUE(atlas.TakeDirtyRows(y0, y1));
    EXPECT_LT(y0, y1);
    const auto& g = layout.Glyphs();
    // Repeated letters share one glyph, so their pointers are equal.
    EXPECT_EQ(g[1].glyph, g[2].glyph);
    EXPECT_NE(g[0].glyph, g[1].glyph);
    EXPECT_GT(g[0].glyph->aw, 0);
    // A different text of the same letters, so what is tested is the reuse of glyphs and not of a
    // whole layout.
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
    // Neither face is given. Layout must still work, as the renderer draws boxes from it when no
    // font loads.
    l.Layout(runs, nullptr, nullptr, atlas, p);
    ASSERT_EQ(l.Glyphs().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.Glyphs()[i].glyph, nullptr);
        // The space takes a slot too, so character i stands exactly i × kBoxAdvance × 20 from the
        // first.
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
    // NextCodepoint moves i past what it read. It must advance on broken bytes as well, or this
    // loop would not end.
    for (size_t i = 0; i < c.text.size();) got.push_back(UiTextLayout::NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints);
}

// Each broken sequence becomes one U+FFFD, and the character after it survives: C3 followed by A
// gives FFFD and A, and the cut-off E2 82 gives a single FFFD for two bytes. The literals are
// split before A and B because those are hex digits and would otherwise join the escape.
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

namespace orrin {
namespace {

// The Latin faces plus the CJK fallback the renderer finds by default.
class UiCjkLayoutTest : public UiTextLayoutTest {
protected:
    static void SetUpTestSuite() {
        // This function hides the base's one, so the Latin faces have to be loaded by an explicit
        // call.
        UiTextLayoutTest::SetUpTestSuite();
        // Walks the renderer's own default list in order and keeps the first face that loads; a
        // refused one simply leads to the next.
        for (const auto& p : UiRenderer::DefaultSettings().fallbackFonts)
            if ((cjk_ = UiFont::Load(p).release())) break;
    }
    static void TearDownTestSuite() {
        delete cjk_;
        cjk_ = nullptr;
        UiTextLayoutTest::TearDownTestSuite();
    }
    void SetUp() override {
        // A skip in the base returns from the base function alone, so the check below still runs;
        // the test body is skipped either way.
        UiTextLayoutTest::SetUp();
        if (!cjk_) GTEST_SKIP() << "no CJK font installed (fonts-noto-cjk, fonts-wqy-microhei)";
    }
    const UiTextLayout& LayCjk(const std::string& rich, float size, float w, float h,
                               TextAnchor a = TextAnchor::UpperLeft) {
        Text::ParseRichText(rich, runs);
        UiTextLayout::Params p;
        p.size = size;
        p.width = w;
        p.height = h;
        p.alignment = a;
        // Same as Lay except for the fallback face, which is passed last, and for wrapping, which
        // stays at its default.
        layout.Layout(runs, regular_, bold_, atlas, p, cjk_);
        return layout;
    }
    // Puts a line's characters back together from the glyphs, so that tests can compare text
    // instead of positions.
    static std::u32string Line(const UiTextLayout& l, size_t i) {
        std::u32string out;
        const auto& line = l.Lines()[i];
        for (int k = 0; k < line.count; ++k)
            out += static_cast<char32_t>(l.Glyphs()[static_cast<size_t>(line.first + k)].codepoint);
        return out;
    }
    static inline UiFont* cjk_ = nullptr;
};

TEST_F(UiCjkLayoutTest, MixedTextTakesOnlyTheMissingCharactersFromTheFallback) {
    const UiTextLayout& l = LayCjk("关卡 <b>3</b>", 40, 0, 100);  // "关卡 3"
    // Two ideographs, the space and the digit; the tags do not count.
    ASSERT_EQ(l.Glyphs().size(), 4u);
    for (size_t i : {0u, 1u}) {
        const auto* g = l.Glyphs()[i].glyph;
        // Stops before the pointer is used, as a null glyph would crash the checks below.
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->missing) << "character " << i << " is a box";
        EXPECT_GT(g->aw, 0);
        // The advance is at the font's base size, where one em is kBaseSize, and not at the 40
        // asked for.
        EXPECT_GT(g->advance, 0.8f * UiFont::kBaseSize) << "an ideograph is about an em wide";
    }
    EXPECT_EQ(l.Glyphs()[3].glyph, &bold_->Find('3', atlas)) << "the digit stays in the bold Latin face";
    EXPECT_TRUE(l.Missing().empty());
    // Without the fallback the ideographs are the Latin face's boxes, and said to be.
    Lay("关卡 3", 40, 0, 100);
    EXPECT_TRUE(layout.Glyphs()[0].glyph->missing);
    // The missing characters are listed in the order of the text, without the space and the digit,
    // which the Latin face has.
    EXPECT_EQ(layout.Missing(), (std::vector<uint32_t>{U'关', U'卡'}));
}

TEST_F(UiCjkLayoutTest, LatinTextIsPlacedExactlyAsWithoutTheFallback) {
    const std::string text = "LVL <b>12</b> TOUCH AND DRAG TO MOVE, Need more key";
    // A copy, because the next call refills the same layout. The glyph pointers in it stay valid,
    // as they belong to the faces.
    std::vector<UiTextLayout::Placed> without = Lay(text, 40, 300, 400, TextAnchor::MiddleCenter).Glyphs();
    const auto& with = LayCjk(text, 40, 300, 400, TextAnchor::MiddleCenter).Glyphs();
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) {
        // Equal addresses mean the same face and the same glyph, so the fallback took over no
        // Latin letter.
        EXPECT_EQ(with[i].glyph, without[i].glyph) << i;
        EXPECT_FLOAT_EQ(with[i].x, without[i].x) << i;
        EXPECT_FLOAT_EQ(with[i].y, without[i].y) << i;
    }
}

TEST_F(UiCjkLayoutTest, ChineseWrapsBetweenCharactersAndKeepsPunctuationOnItsLine) {
    // "Put out every fire before the tank runs dry, then unlock new skins." in Chinese, no spaces.
    const std::string text = "在水箱用完之前扑灭所有火焰，然后解锁新的皮肤。";
    // With ideographs about 40 wide, some eight fit on a line, so the 23 characters need at least
    // three.
    const float w = 330;
    const UiTextLayout& l = LayCjk(text, 40, w, 600);
    ASSERT_GE(l.Lines().size(), 3u);
    for (size_t i = 0; i < l.Lines().size(); ++i) {
        EXPECT_LE(l.Lines()[i].width, w + 0.01f) << "line " << i;
        const std::u32string line = Line(l, i);
        // front() on an empty string is undefined, so an empty line must end the test here.
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line.front(), U'，') << "line " << i << " starts with a comma";
        EXPECT_NE(line.front(), U'。') << "line " << i << " starts with a full stop";
    }
    // Every character is kept, in order.
    std::u32string all;
    for (size_t i = 0; i < l.Lines().size(); ++i) all += Line(l, i);
    // There are no spaces to drop at the breaks, so the lines joined together must give the text
    // back exactly.
    EXPECT_EQ(all, U"在水箱用完之前扑灭所有火焰，然后解锁新的皮肤。");
}

TEST_F(UiCjkLayoutTest, AWarmChineseLabelAllocatesNothingAndDrawsNoGlyphAgain) {
    const std::string text = "商店 任务 <b>升级</b> 关卡 12";
    // The first pass draws the glyphs and lets the buffers grow to the size this text needs.
    LayCjk(text, 40, 200, 400, TextAnchor::MiddleCenter);
    int y0 = 0, y1 = 0;
    // Clears the rows of the first pass; otherwise the last dirty check would see them.
    ASSERT_TRUE(atlas.TakeDirtyRows(y0, y1));
    test::StartCountingAllocations();
    // Parsing the rich text is counted along with the layout, so the runs must be reused as well.
    LayCjk(text, 40, 200, 400, TextAnchor::MiddleCenter);
    EXPECT_EQ(test::StopCountingAllocations(), 0);
    EXPECT_FALSE(atlas.TakeDirtyRows(y0, y1)) << "known characters are not rasterised again";
    // Only the characters used are in the atlas, not the font's thousands.
    EXPECT_LE(atlas.Height(), 512);
}

// The order matters: left would end one line and right would begin the next.
struct BreakCase {
    char32_t left, right;
    bool canBreak;
};

class CjkBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(CjkBreakTest, BreaksOnlyWhereChineseAllowsIt) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(UiTextLayout::CanBreakBetween(c.left, c.right), c.canBreak)
        << std::hex << static_cast<uint32_t>(c.left) << " " << static_cast<uint32_t>(c.right);
}

// A digit next to an ideograph may be split off on either side. A break is allowed after a comma
// though not before it, and the ASCII exclamation mark stays with the character before it just as
// the full-width marks do.
INSTANTIATE_TEST_SUITE_P(Pairs, CjkBreakTest,
                         ::testing::Values(BreakCase{U'关', U'卡', true},  // between ideographs
                                           BreakCase{U'A', U'B', false},   // Latin words break at spaces only
                                           BreakCase{U'卡', U'3', true}, BreakCase{U'3', U'卡', true},
                                           BreakCase{U'焰', U'，', false},  // no line starts with a comma
                                           BreakCase{U'肤', U'。', false}, BreakCase{U'吗', U'？', false},
                                           BreakCase{U'（', U'免',
                                                     false},  // nor ends with an opening bracket
                                           BreakCase{U'，', U'然', true}, BreakCase{U'币', U'!', false}));

TEST(UiFontCollection, PicksAFaceByFamilyAndSaysWhenTheFamilyIsMissing) {
    const std::string file = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (!UiFont::Load(file)) GTEST_SKIP() << "fonts-wqy-microhei not installed";
    UiGlyphAtlas atlas;
    // The collection's proportional face and its monospaced one differ in the Latin letters.
    auto proportional = UiFont::Load(file + "#WenQuanYi Micro Hei");
    auto mono = UiFont::Load(file + "#WenQuanYi Micro Hei Mono");
    ASSERT_NE(proportional, nullptr);
    ASSERT_NE(mono, nullptr);
    // In a monospaced face i and m are equally wide; in the proportional one i is narrower. That
    // tells the two faces apart without looking at names.
    EXPECT_FLOAT_EQ(mono->Find('i', atlas).advance, mono->Find('m', atlas).advance);
    EXPECT_LT(proportional->Find('i', atlas).advance, proportional->Find('m', atlas).advance);
    std::string why;
    // An unknown family gives null and a reason naming it, rather than some other face of the same
    // file.
    EXPECT_EQ(UiFont::Load(file + "#WenQuanYi Zen Hei", &why), nullptr);
    EXPECT_NE(why.find("WenQuanYi Zen Hei"), std::string::npos) << why;
}

// Their distance fields would lose every curved stroke, so such a face is
// refused and the next one in the settings is tried.
TEST(UiFontCollection, RefusesFacesWithPostScriptOutlines) {
    const std::string file = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    // Looks for the file itself and not for a successful Load, because Load is expected to refuse
    // this face and the test would then skip every time.
    if (!std::ifstream(file)) GTEST_SKIP() << "fonts-noto-cjk not installed";
    std::string why;
    EXPECT_EQ(UiFont::Load(file + "#Noto Sans CJK SC", &why), nullptr);
    // The reason has to mention the outlines; a null result alone could also come from a family
    // that was not found.
    EXPECT_NE(why.find("PostScript"), std::string::npos) << why;
}

}  // namespace
}  // namespace orrin
