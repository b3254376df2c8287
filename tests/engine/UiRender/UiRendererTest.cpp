/*
 * Checks the quads, batches and log lines that UiRenderer makes from canvases built in the test. A
 * test places widgets with the UiScene helpers, calls Frame() and then Ui().Build(), and reads
 * Ui().Geometry(), where a quad takes four vertices and quads stand in painting order. Build()
 * starts the geometry afresh, so the counts describe the latest call, however many frames ran
 * before it. Screen size, data path and the resource cache are reached through static calls, so
 * they have to be set before the frame that depends on them. Tests that need real letters skip
 * when the fonts are not installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AllocationCounter.h"
#include "Scene/Resources.h"
#include "UiScene.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// What the UI renderer builds from live canvases, without a GPU: a 540 × 960
// screen, so one UI unit is half a pixel.
class UiRendererTest : public UiScene<HeadlessTest> {
protected:
    // Half the 1080 × 1920 reference in both directions, so the canvas scale is 0.5 whichever side
    // it is taken from.
    UiRendererTest() { Application::SetScreen(540, 960, 160); }
    // The cache is not owned by the fixture; cleared here, it cannot hand a later test a sprite
    // loaded from this one's temporary folder.
    ~UiRendererTest() override { Resources::ClearCache(); }

    // Screen-space box of vertices [first, end).
    static void Bounds(const UiGeometry& g, size_t first, size_t end, Vec2& lo, Vec2& hi) {
        // The box starts inside out so that the first vertex replaces both corners. An empty range
        // leaves it that way, and hi - lo is then negative.
        lo = Vec2(1e9f);
        hi = Vec2(-1e9f);
        for (size_t i = first; i < end; ++i) {
            lo = glm::min(lo, Vec2(g.Vertices()[i].x, g.Vertices()[i].y));
            hi = glm::max(hi, Vec2(g.Vertices()[i].x, g.Vertices()[i].y));
        }
    }
    std::string WriteFile(const std::string& relative, const std::string& bytes) {
        const auto path = std::filesystem::path(tempDir.Path()) / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the path is returned. Writing the same name again replaces the old content.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(UiRendererTest, ColoursCarryTheCanvasGroupsOpacity) {
    Canvas* c = MakeCanvas();
    Node* group = Widget("Group", c->GetNode(), Vec2(540, 960), Vec2(1080, 1920))->GetNode();
    // The opacity sits on the parent, so the panel's quad has to pick it up from above.
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakeImage("Panel", group, Vec2(540, 960), Vec2(400, 200), Color{1, 0, 0, 0.8f});
    Frame();
    Ui().Build();
    const UiGeometry& g = Ui().Geometry();
    ASSERT_EQ(g.QuadCount(), 1);
    // Opacity goes into the alpha alone: red stays at 255, so vertex colours are not
    // premultiplied. The alpha is 0.8 × 0.5 × 255 = 102.
    EXPECT_EQ(g.Vertices()[0].r, 255);
    EXPECT_EQ(g.Vertices()[0].a, 102);  // 0.8 × 0.5
    // Its rect, in screen pixels: 400 × 200 units at half a pixel each, centred.
    Vec2 lo, hi;
    // The centre (540, 960) lands on pixel (270, 480); 100 pixels to each side and 50 up and down
    // give 170 to 370 and 430 to 530.
    Bounds(g, 0, 4, lo, hi);
    EXPECT_NEAR(lo.x, 170, 0.01f);
    EXPECT_NEAR(hi.x, 370, 0.01f);
    EXPECT_NEAR(lo.y, 430, 0.01f);
    EXPECT_NEAR(hi.y, 530, 0.01f);
}

TEST_F(UiRendererTest, ScrollViewsClipTheirContent) {
    Canvas* c = MakeCanvas();
    MakeImage("Backdrop", c->GetNode(), Vec2(540, 960), Vec2(1080, 1920), Color{0, 0, 1, 1});
    Node* view = Widget("Viewport", c->GetNode(), Vec2(540, 960), Vec2(600, 400))->GetNode();
    view->AddComponent<RectMask2D>();
    // In the viewport's own frame, 400 units high, this tile spans 250 to 450, so 50 units stick
    // out. Its quad is kept whole and cut by the batch's clip rectangle.
    MakeImage("Tile", view, Vec2(300, 350), Vec2(200, 200), Color{1, 1, 1, 1});   // crosses the top edge
    // Spans 1100 to 1300, wholly outside the 400 units, so it must add no quad.
    MakeImage("Gone", view, Vec2(300, 1200), Vec2(200, 200), Color{1, 1, 1, 1});  // scrolled far above
    MakeImage("Over", c->GetNode(), Vec2(540, 960), Vec2(100, 100), Color{0, 1, 0, 1});
    Frame();
    Ui().Build();
    const UiGeometry& g = Ui().Geometry();
    // Backdrop, Tile and Over.
    EXPECT_EQ(g.QuadCount(), 3);
    // A change of clip state ends a batch, and painting order must hold, so Over cannot join the
    // backdrop's batch across the clipped one.
    ASSERT_EQ(g.Batches().size(), 3u);
    EXPECT_FALSE(g.Batches()[0].clipped);
    const UiBatch& clipped = g.Batches()[1];
    EXPECT_TRUE(clipped.clipped);
    EXPECT_EQ(clipped.indexCount, 6u);
    // The viewport: 600 × 400 units in the middle of the screen, in pixels.
    EXPECT_EQ(clipped.clipX, 120);
    // The viewport's lower edge is at 960 - 200 = 760 units, which is 380 pixels from the bottom;
    // its left edge is at 540 - 300 = 240 units, or 120 pixels.
    EXPECT_EQ(clipped.clipY, 380);
    EXPECT_EQ(clipped.clipWidth, 300);
    EXPECT_EQ(clipped.clipHeight, 200);
    EXPECT_FALSE(g.Batches()[2].clipped) << "what follows the scroll view is not clipped";
}

TEST_F(UiRendererTest, TextSizeFollowsTheCanvasScale) {
    Canvas* c = MakeCanvas();
    MakeText("Caption", c->GetNode(), Vec2(540, 1700), Vec2(900, 160), "LEVEL 3", 110);
    if (!Ui().HasFont()) GTEST_SKIP() << "no UI font installed";
    // Lays out and builds anew at whatever screen size is set, then measures the letters. The
    // result is a plain vector, so it outlives the next Build().
    auto inkSize = [&] {
        Frame();
        Ui().Build();
        const UiGeometry& g = Ui().Geometry();
        // The letters come after their shadows: the second half of the quads.
        Vec2 lo, hi;
        Bounds(g, g.Vertices().size() / 2, g.Vertices().size(), lo, hi);
        return hi - lo;
    };
    const Vec2 half = inkSize();
    // Same canvas, twice the screen: the scale goes from 0.5 to 1, and the text must be laid out
    // again rather than kept from the first measurement.
    Application::SetScreen(1080, 1920, 160);
    const Vec2 full = inkSize();
    EXPECT_NEAR(full.x / half.x, 2.0f, 0.03f);
    EXPECT_NEAR(full.y / half.y, 2.0f, 0.03f);
    // 110 units on the 1080-wide reference: capitals about 0.7 of that, inside
    // pictures that carry the distance field's margin above and below.
    const float capitals = full.y - 2.0f * UiFont::kSpread * 110.0f / UiFont::kBaseSize;
    EXPECT_GT(capitals, 0.6f * 110);
    EXPECT_LT(capitals, 0.8f * 110);
}

TEST_F(UiRendererTest, RunsKeepTheirOwnColourUnderTheGroupsOpacity) {
    Canvas* c = MakeCanvas();
    c->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Text* t = MakeText("Earn", c->GetNode(), Vec2(540, 960), Vec2(900, 200), "+<color=#00FF00>42</color>", 80,
                       Color{1, 1, 1, 1});
    // With no shadow quads in front, quad q is letter q and its vertices start at q * 4.
    Ui().GetSettings().text.shadowAlpha = 0;  // letters only
    Frame();
    Ui().Build();
    const UiGeometry& g = Ui().Geometry();
    ASSERT_EQ(g.QuadCount(), 3);
    const auto& v = g.Vertices();
    EXPECT_EQ(v[0].g, 255);
    EXPECT_EQ(v[0].r, 255);  // "+" in the label's white
    // The tag replaces the label's colour but not the group's opacity: 0.5 × 255 = 127.5, rounded
    // to 128.
    for (size_t q = 1; q < 3; ++q) {
        EXPECT_EQ(v[q * 4].r, 0) << "digit " << q;
        EXPECT_EQ(v[q * 4].g, 255) << "digit " << q;
        EXPECT_EQ(v[q * 4].a, 128) << "digit " << q;
    }
    (void)t;
}

TEST_F(UiRendererTest, ASpriteWithABorderDrawsAsNineSlices) {
    // What matters here is that WriteFile creates the Pics folder before SavePng writes into it.
    WriteFile("Pics/card.png", std::string());  // replaced below by a real picture
    Bitmap pic(32, 32, Color{1, 1, 1, 1});
    const std::string file = (std::filesystem::path(tempDir.Path()) / "Pics/card.png").string();
    ASSERT_TRUE(pic.SavePng(file));
    WriteFile("Pics/card.sprite.json", R"({"border": [8, 8, 8, 8]})");
    // Too few numbers and one of the wrong type: the sprite must still load, without a border, and
    // the log must name this file.
    WriteFile("Pics/plain.sprite.json", R"({"border": [8, "wide"]})");
    ASSERT_TRUE(pic.SavePng((std::filesystem::path(tempDir.Path()) / "Pics/plain.png").string()));
    // Resource names are looked up under the data path, so it is set, and earlier results dropped,
    // before the first Load.
    Application::SetDataPath(tempDir.Path());
    Resources::ClearCache();
    auto card = Resources::Load<Sprite>("Pics/card");
    auto plain = Resources::Load<Sprite>("Pics/plain");
    ASSERT_TRUE(card && plain);
    EXPECT_EQ(card->border, Vec4(8.0f));
    EXPECT_FALSE(plain->HasBorder());
    EXPECT_TRUE(log.ContainsSubstring("Pics/plain.sprite.json"));

    Canvas* c = MakeCanvas();
    MakeImage("Card", c->GetNode(), Vec2(540, 960), Vec2(600, 300), Color{1, 1, 1, 1}, card);
    MakeImage("Plain", c->GetNode(), Vec2(540, 400), Vec2(600, 300), Color{1, 1, 1, 1}, plain);
    Frame();
    Ui().Build();
    const UiGeometry& g = Ui().Geometry();
    // Nine slices for the card and one quad for the plain picture.
    ASSERT_EQ(g.QuadCount(), 10);
    // The lower-left corner slice: 8 picture pixels at half a pixel per unit.
    EXPECT_NEAR(g.Vertices()[2].x - g.Vertices()[0].x, 4.0f, 1e-3f);
    EXPECT_NEAR(g.Vertices()[2].y - g.Vertices()[0].y, 4.0f, 1e-3f);
    EXPECT_EQ(g.Batches().size(), 1u) << "small pictures share a page of the sprite atlas";
}

TEST_F(UiRendererTest, APictureThatDoesNotDecodeSaysSoOnceAndDrawsThePlaceholder) {
    const std::string broken = WriteFile("broken.png", "not a picture");
    auto sprite = std::make_shared<Sprite>("Pics/broken", broken);
    // The other way to fail: a path with no file, where the first sprite has a file that is not a
    // picture.
    auto gone = std::make_shared<Sprite>("Pics/gone", tempDir.Path() + "/nothing-here.png");
    Canvas* c = MakeCanvas();
    MakeImage("Broken", c->GetNode(), Vec2(300, 960), Vec2(200, 200), Color{1, 1, 1, 1}, sprite);
    MakeImage("Gone", c->GetNode(), Vec2(700, 960), Vec2(200, 200), Color{1, 1, 1, 1}, gone);
    // Several frames, because a failed load that was tried again in each of them would log again.
    for (int i = 0; i < 3; ++i) {
        Frame();
        Ui().Build();
    }
    // One error for each of the two sprites, not one for each frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.ContainsSubstring("Pics/broken"));
    EXPECT_TRUE(log.ContainsSubstring("Pics/gone"));
    const UiGeometry& g = Ui().Geometry();
    ASSERT_EQ(g.QuadCount(), 2);
    // Both drawn with a picture (the same one: the placeholder), not as plain colour.
    EXPECT_EQ(g.Vertices()[0].mode, static_cast<uint8_t>(UiQuadMode::Sprite));
    // Sharing one placeholder texture lets both images go into a single batch.
    ASSERT_EQ(g.Batches().size(), 1u);
    EXPECT_NE(g.Batches()[0].texture, nullptr);
}

TEST_F(UiRendererTest, WithoutAFontTextDrawsBoxesAfterOneErrorLine) {
    Ui().GetSettings().regularFonts = {tempDir.Path() + "/NoSuch-Regular.ttf"};
    Ui().GetSettings().boldFonts = {WriteFile("NotAFont.ttf", "hello")};
    // The faces in use are replaced by this call, so the new paths have to be in the settings
    // first.
    Ui().ReloadFonts();
    EXPECT_FALSE(Ui().HasFont());
    // Both faces fail but share one line, which names the two files tried.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("NoSuch-Regular.ttf"));
    EXPECT_TRUE(log.ContainsSubstring("NotAFont.ttf"));
    Canvas* c = MakeCanvas();
    MakeText("Label", c->GetNode(), Vec2(540, 960), Vec2(600, 100), "<b>A</b> B", 40);
    for (int i = 0; i < 2; ++i) {
        Frame();
        Ui().Build();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    const UiGeometry& g = Ui().Geometry();
    // The bold tags are parsed away, and the boxes come without shadow quads, which would have
    // made it four.
    ASSERT_EQ(g.QuadCount(), 2) << "a box for each letter, nothing for the space";
    for (const auto& v : g.Vertices()) EXPECT_EQ(v.mode, static_cast<uint8_t>(UiQuadMode::Solid));
}

TEST_F(UiRendererTest, FontPathsComeFromTheSettingsFile) {
    // A lone string, as for "bold", counts as a list of one, and the part after # stays attached
    // to the path.
    WriteFile(
        "settings/Fonts.json",
        R"({"regular": ["/fonts/A.ttf", "/fonts/B.ttf"], "bold": "/fonts/C.ttf", "fallback": ["/fonts/D.ttc#D"]})");
    Application::SetDataPath(tempDir.Path());
    UiRenderer::Settings s = UiRenderer::DefaultSettings();
    EXPECT_EQ(s.regularFonts, (std::vector<std::string>{"/fonts/A.ttf", "/fonts/B.ttf"}));
    EXPECT_EQ(s.boldFonts, (std::vector<std::string>{"/fonts/C.ttf"}));
    EXPECT_EQ(s.fallbackFonts, (std::vector<std::string>{"/fonts/D.ttc#D"}));
    // The file is read at each DefaultSettings() call, so rewriting it is enough. A number where a
    // path belongs makes it invalid.
    WriteFile("settings/Fonts.json", R"({"regular": [3]})");
    s = UiRenderer::DefaultSettings();
    EXPECT_TRUE(log.ContainsSubstring("settings/Fonts.json"));
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_FALSE(s.regularFonts.empty());
    EXPECT_NE(s.regularFonts[0].find("Roboto"), std::string::npos) << "a broken file keeps the defaults";
}

// Chinese comes from the fallback face; a character no face has is named
// once in the log, since on screen it is only a box.
TEST_F(UiRendererTest, MixedTextDrawsFromTheFallbackAndACharacterNoFontHasIsLoggedOnce) {
    Canvas* c = MakeCanvas();
    MakeText("Caption", c->GetNode(), Vec2(540, 960), Vec2(900, 160), "关卡 3", 110);
    if (!Ui().HasFont() || !Ui().HasFallbackFont()) GTEST_SKIP() << "no UI or CJK font installed";
    Frame();
    Ui().Build();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // The letters after their shadows: the two ideographs drawn fuller, as
    // the light fallback face needs beside the heavy Latin one; the digit as ever.
    const UiGeometry& g = Ui().Geometry();
    ASSERT_EQ(g.QuadCount(), 6) << "three shadows, three letters";
    std::vector<uint8_t> modes;
    // One vertex tells the mode of its quad; quads 0 to 2 are the shadows and 3 to 5 the letters.
    for (size_t q = 3; q < 6; ++q) modes.push_back(g.Vertices()[q * 4].mode);
    EXPECT_EQ(modes, (std::vector<uint8_t>{static_cast<uint8_t>(UiQuadMode::GlyphBold),
                                           static_cast<uint8_t>(UiQuadMode::GlyphBold),
                                           static_cast<uint8_t>(UiQuadMode::Glyph)}));
    // A private-use character is in no font.
    MakeText("Odd", c->GetNode(), Vec2(540, 500), Vec2(900, 160), "\xEE\x80\x80 A", 60);
    for (int i = 0; i < 3; ++i) {
        Frame();
        Ui().Build();
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("U+E000"));
}

TEST_F(UiRendererTest, AHudCanvasDrawsInFewBatchesAndAWarmFrameAllocatesNothing) {
    auto coin = std::make_shared<Sprite>("Icons/coin", Application::DataPath() + "/Icons/coin.png");
    Canvas* c = MakeCanvas();
    for (int i = 0; i < 12; ++i) {
        // Six columns 90 units apart and two rows 200 apart. The division is on integers, so i = 7
        // gives column 1, row 1, at (190, 1000).
        const Vec2 at(90.0f * static_cast<float>(i % 6) + 100, 200.0f * static_cast<float>(i / 6) + 800);
        Node* row = MakeImage("Row", c->GetNode(), at, Vec2(80, 180), Color{0, 0, 0, 0.4f})->GetNode();
        MakeImage("Icon", row, Vec2(40, 140), Vec2(60, 60), Color{1, 0.8f, 0.2f, 1}, coin);
        MakeText("Count", row, Vec2(40, 50), Vec2(80, 60), "<b>" + std::to_string(i * 7) + "</b>$", 40);
    }
    Image* bar = MakeImage("Bar", c->GetNode(), Vec2(540, 300), Vec2(800, 40), Color{0.2f, 0.6f, 1, 1});
    bar->type = Image::Type::Filled;
    // Warm-up: pictures, glyphs and growing buffers are dealt with in these frames, before
    // anything is counted.
    for (int i = 0; i < 3; ++i) {
        Frame();
        Ui().Build();
    }
    // Twelve rows of background, icon and text make 36, and the bar is the 37th.
    EXPECT_EQ(Ui().LastStats().graphics, 37);
    EXPECT_EQ(Ui().LastStats().batches, 1) << "one picture and the glyph atlas: one call";
    StartCountingAllocations();
    for (int i = 0; i < 5; ++i) {
        // Moving the bar makes each counted Build() handle a real change. Frame() stays out of the
        // loop, so the count covers the setter and the build alone.
        bar->SetFillAmount(0.1f * static_cast<float>(i));
        Ui().Build();
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
}

}  // namespace
}  // namespace orrin::test
