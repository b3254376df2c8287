#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AllocationCounter.h"
#include "GlTestScene.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/RawImage.h"
#include "UiScene.h"

namespace orrin::test {
namespace {

// Canvases drawn over the 3D picture in a 540 × 960 window: one UI unit of
// the 1080 × 1920 reference canvas is half a pixel.
class UiGlTest : public UiScene<GlTest> {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Node* camNode = MakeNode("Camera");
        camNode->SetPosition(Vec3(0, 0, -10));
        auto* cam = camNode->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = kBackground;
    }

    // A picture file in the test's folder, as a sprite.
    std::shared_ptr<Sprite> Picture(const std::string& name, const Bitmap& pixels, Vec4 border = Vec4(0.0f)) {
        const std::string file = tempDir.Path() + "/" + name + ".png";
        EXPECT_TRUE(pixels.SavePng(file));
        auto s = std::make_shared<Sprite>("Test/" + name, file);
        s->border = border;
        return s;
    }
    // A pixel by UI units of the reference canvas (from the lower-left corner).
    Color AtUnits(const Bitmap& img, float x, float y) { return At(img, Vec3(x * 0.5f, y * 0.5f, 0)); }
    // Pixels in a box of UI units brighter than `luma`.
    int Bright(const Bitmap& img, Vec2 center, Vec2 size, float luma) {
        int n = 0;
        for (float y = center.y - size.y / 2; y < center.y + size.y / 2; y += 2)
            for (float x = center.x - size.x / 2; x < center.x + size.x / 2; x += 2)
                if (Luma(AtUnits(img, x, y)) > luma) ++n;
        return n;
    }
    Bitmap Shot(const std::string& name) {
        Frame();
        Frame();
        EXPECT_TRUE(RenderSystem::Get().CaptureToPng(ShotPath(name)));
        Bitmap img;
        EXPECT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
        return img;
    }

    static constexpr Color kBackground{0.10f, 0.15f, 0.22f, 1};
    static constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};
};

// The small canvas of the HUD's kinds of widget: a picture, a bar half full
// over a 3D crate, a nine-slice panel, labels and their bold form, a panel at
// half opacity, a scroll view's clipped tile and a picture that does not decode.
TEST_F(UiGlTest, DrawsTheCanvasOverTheScene) {
    Shape("Crate", PrimitiveType::Cube, Vec3(0, -2.0f, 0), Vec3(8, 1, 1), Colour(kYellow, false));
    Canvas* canvas = MakeCanvas("HUD");
    Node* root = canvas->GetNode();

    // Top-left red, top-right green, bottom-left blue, bottom-right yellow.
    Bitmap quads(2, 2);
    quads.SetPixel(0, 0, kRed);
    quads.SetPixel(1, 0, kGreen);
    quads.SetPixel(0, 1, kBlue);
    quads.SetPixel(1, 1, kYellow);
    MakeImage("Picture", root, Vec2(200, 1700), Vec2(200, 200), Color{1, 1, 1, 1}, Picture("quads", quads));

    // The crate spans the middle of the screen at y ≈ 570 units; the bar covers it half-way.
    Image* bar = MakeImage("Bar", root, Vec2(540, 640), Vec2(800, 80), Color{1, 1, 1, 1});
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.5f);

    // 32 × 32: an 8-pixel blue frame around green.
    Bitmap frame(32, 32, kBlue);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) frame.SetPixel(x, y, kGreen);
    MakeImage("Panel", root, Vec2(700, 1700), Vec2(500, 260), Color{1, 1, 1, 1},
              Picture("frame", frame, Vec4(8.0f)));

    MakeText("Level", root, Vec2(540, 1400), Vec2(900, 160), "LEVEL 3", 110);
    MakeText("Plain", root, Vec2(300, 1150), Vec2(500, 160), "+42$", 110);
    MakeText("Bold", root, Vec2(780, 1150), Vec2(500, 160), "<b>+42$</b>", 110);

    Node* faded = Widget("Faded", root, Vec2(200, 300), Vec2(300, 300))->GetNode();
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakeImage("White", faded, Vec2(150, 150), Vec2(300, 300), Color{1, 1, 1, 1});

    Node* view = Widget("Viewport", root, Vec2(600, 300), Vec2(200, 200))->GetNode();
    view->AddComponent<RectMask2D>();
    MakeImage("Tile", view, Vec2(100, 100), Vec2(400, 400), kRed);

    const std::string broken = tempDir.Path() + "/broken.png";
    std::ofstream(broken) << "not a picture";
    MakeImage("Broken", root, Vec2(900, 300), Vec2(200, 200), Color{1, 1, 1, 1},
              std::make_shared<Sprite>("Test/broken", broken));

    const Bitmap img = Shot("ui-canvas");

    // The picture the right way up.
    EXPECT_TRUE(ColourNear(AtUnits(img, 130, 1770), kRed, 0.1f));
    EXPECT_TRUE(ColourNear(AtUnits(img, 270, 1770), kGreen, 0.1f));
    EXPECT_TRUE(ColourNear(AtUnits(img, 130, 1630), kBlue, 0.1f));
    EXPECT_TRUE(ColourNear(AtUnits(img, 270, 1630), kYellow, 0.1f));

    // Half the bar over the crate; the crate shows through the other half.
    EXPECT_TRUE(ColourNear(AtUnits(img, 300, 640), Color{1, 1, 1, 1}, 0.05f));
    EXPECT_TRUE(ColourNear(AtUnits(img, 800, 640), kYellow, 0.1f)) << "the 3D pass under the UI";

    // Nine slices: the frame stays 8 picture pixels (4 screen pixels) wide.
    EXPECT_TRUE(ColourNear(AtUnits(img, 452, 1700), kBlue, 0.15f));  // 2 px inside the left edge
    EXPECT_TRUE(
        ColourNear(AtUnits(img, 470, 1700), kGreen, 0.15f));  // 10 px inside: stretching would still be blue
    EXPECT_TRUE(ColourNear(AtUnits(img, 700, 1826), kBlue, 0.15f));  // top edge
    EXPECT_TRUE(ColourNear(AtUnits(img, 700, 1700), kGreen, 0.05f));

    // Labels: white letters with a darker edge, nothing outside their rect.
    const int level = Bright(img, Vec2(540, 1400), Vec2(900, 160), 0.9f);
    EXPECT_GT(level, 200);
    EXPECT_EQ(Bright(img, Vec2(540, 1520), Vec2(900, 60), 0.9f), 0);
    bool outline = false;
    for (float x = 200; x < 880 && !outline; x += 1)
        outline = Luma(AtUnits(img, x, 1400)) < Luma(kBackground) - 0.03f;
    EXPECT_TRUE(outline) << "the letters' outline is darker than the background";
    const int plain = Bright(img, Vec2(300, 1150), Vec2(500, 160), 0.9f);
    const int bold = Bright(img, Vec2(780, 1150), Vec2(500, 160), 0.9f);
    EXPECT_GT(plain, 100);
    EXPECT_GT(bold, plain * 1.15) << "bold is the heavier face";

    // Half opacity over the background.
    const Color half{(1 + kBackground.r) / 2, (1 + kBackground.g) / 2, (1 + kBackground.b) / 2, 1};
    EXPECT_TRUE(ColourNear(AtUnits(img, 200, 300), half, 0.03f));

    // The tile shows inside its viewport only.
    EXPECT_TRUE(ColourNear(AtUnits(img, 600, 300), kRed, 0.05f));
    EXPECT_TRUE(ColourNear(AtUnits(img, 600, 440), kBackground, 0.03f));
    EXPECT_TRUE(ColourNear(AtUnits(img, 480, 300), kBackground, 0.03f));

    // The undecodable picture draws as the magenta placeholder.
    int magenta = 0;
    for (float y = 220; y < 380; y += 4)
        for (float x = 820; x < 980; x += 4)
            if (ColourNear(AtUnits(img, x, y), Color{1, 0, 1, 1}, 0.1f)) ++magenta;
    EXPECT_GT(magenta, 100);
    EXPECT_TRUE(log.ContainsSubstring("Test/broken"));

    const auto& stats = Ui().LastStats();
    EXPECT_EQ(stats.drawCalls, stats.batches);
    EXPECT_LE(stats.drawCalls, 7) << "a call per picture and clip, not per widget";
}

// Text of every alignment in its box, for the eye; the checks are on where ink lands.
TEST_F(UiGlTest, AlignsTextInItsRect) {
    Canvas* canvas = MakeCanvas("Labels");
    const TextAnchor anchors[] = {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight};
    for (int i = 0; i < 3; ++i) {
        const Vec2 at(540, 1500 - 500.0f * static_cast<float>(i));
        MakeImage("Box", canvas->GetNode(), at, Vec2(900, 400), Color{0, 0, 0, 0.35f});
        MakeText("Label", canvas->GetNode(), at, Vec2(900, 400), "GIVE UP", 96, Color{1, 1, 1, 1},
                 anchors[i]);
    }
    const Bitmap img = Shot("ui-align");
    // Upper-left: ink in the box's upper-left third, none in the lower-right.
    EXPECT_GT(Bright(img, Vec2(240, 1640), Vec2(300, 120), 0.9f), 30);
    EXPECT_EQ(Bright(img, Vec2(840, 1360), Vec2(300, 120), 0.9f), 0);
    // Centred.
    EXPECT_GT(Bright(img, Vec2(540, 1000), Vec2(300, 120), 0.9f), 30);
    EXPECT_EQ(Bright(img, Vec2(240, 1140), Vec2(300, 100), 0.9f), 0);
    // Lower-right.
    EXPECT_GT(Bright(img, Vec2(840, 360), Vec2(300, 120), 0.9f), 30);
    EXPECT_EQ(Bright(img, Vec2(240, 640), Vec2(300, 120), 0.9f), 0);
}

// A menu's 3D model: a camera draws a red cube into its own target, a raw
// image shows that target in a 600-unit square, the right way up, see-through
// where nothing was drawn, and as drawn in the same frame when the cube moves.
TEST_F(UiGlTest, ARawImageShowsWhatItsCameraDrewThisFrame) {
    Node* pn = MakeNode("PreviewCamera");
    pn->SetPosition(Vec3(100, 0, 0));
    auto* preview = pn->AddComponent<Camera>();
    preview->targetTexture = std::make_shared<RenderTexture>(128, 128);
    preview->clearFlags = CameraClearFlags::SolidColor;
    preview->backgroundColor = Color{0, 0, 0, 0};
    preview->cullingMask = LayerMask::Of({5});
    preview->depth = -5;
    Node* cube = Shape("Model", PrimitiveType::Cube, Vec3(100, 0.8f, 4), Vec3(1), Colour(kRed, false));
    cube->SetLayer(5);

    Canvas* canvas = MakeCanvas("Menu");
    RawImage* raw = Widget("Preview", canvas->GetNode(), Vec2(540, 960), Vec2(600, 600))
                        ->GetNode()
                        ->AddComponent<RawImage>();
    raw->color = Color{1, 1, 1, 1};
    raw->source.Reset(preview);

    // The cube sits in the upper part of the camera's view; the square's
    // lower part shows the scene behind the menu.
    const Bitmap up = Shot("ui-raw-image-up");
    const Vec2 high(540, 1080), low(540, 830);
    EXPECT_TRUE(ColourNear(AtUnits(up, high.x, high.y), kRed, 0.02f));
    EXPECT_TRUE(ColourNear(AtUnits(up, low.x, low.y), kBackground, 0.02f));
    EXPECT_TRUE(ColourNear(AtUnits(up, 540, 1300), kBackground, 0.02f)) << "outside the square";

    cube->SetPosition(Vec3(100, -0.8f, 4));
    Frame();
    Bitmap down;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, down));
    EXPECT_TRUE(ColourNear(AtUnits(down, low.x, low.y), kRed, 0.02f)) << "the picture of this frame";
    EXPECT_TRUE(ColourNear(AtUnits(down, high.x, high.y), kBackground, 0.02f));

    // Without a camera or a texture it shows nothing.
    raw->source.Reset();
    Frame();
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, down));
    EXPECT_TRUE(ColourNear(AtUnits(down, low.x, low.y), kBackground, 0.02f));
}

TEST_F(UiGlTest, AWarmFrameWithACanvasAllocatesNothing) {
    Canvas* canvas = MakeCanvas("HUD");
    Bitmap white(8, 8, Color{1, 1, 1, 1});
    auto icon = Picture("icon", white);
    for (int i = 0; i < 20; ++i) {
        const Vec2 at(100.0f + 45.0f * static_cast<float>(i), 900);
        MakeImage("Icon", canvas->GetNode(), at, Vec2(40, 40), Color{1, 0.8f, 0.2f, 1}, icon);
        MakeText("Count", canvas->GetNode(), at - Vec2(0, 60), Vec2(45, 40),
                 "<b>" + std::to_string(i) + "</b>", 30);
    }
    Image* bar = MakeImage("Bar", canvas->GetNode(), Vec2(540, 300), Vec2(800, 40), Color{0.2f, 0.6f, 1, 1});
    bar->type = Image::Type::Filled;
    auto* model = Widget("Model", canvas->GetNode(), Vec2(540, 1500), Vec2(300, 300))
                      ->GetNode()
                      ->AddComponent<RawImage>();
    model->texture = std::make_shared<RenderTexture>(64, 64);
    for (int i = 0; i < 5; ++i) Frame();
    StartCountingAllocations();
    for (int i = 0; i < 10; ++i) {
        bar->SetFillAmount(0.1f * static_cast<float>(i));
        Frame();
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_EQ(Ui().LastStats().graphics, 42);
}

// Low quality draws the scene into a smaller picture stretched over the
// screen, while the canvas over it keeps the screen's own resolution; back at
// high, every pixel is what it was before.
TEST_F(UiGlTest, LowQualityStretchesTheSceneUnderACanvasAtFullResolution) {
    // A hard upright edge down the middle of the scene: red left, green right.
    Shape("Red", PrimitiveType::Cube, Vec3(-3, 0, 0), Vec3(6, 20, 1), Colour(kRed, false));
    Shape("Green", PrimitiveType::Cube, Vec3(3, 0, 0), Vec3(6, 20, 1), Colour(kGreen, false));
    Node* root = MakeCanvas("HUD")->GetNode();
    MakeImage("Panel", root, Vec2(540, 1500), Vec2(700, 240), Color{0.08f, 0.2f, 0.29f, 1});
    MakeText("Label", root, Vec2(540, 1500), Vec2(700, 240), "<b>SETTINGS</b>", 90);

    // Pixels of one row near the edge that are neither of the two colours.
    auto blended = [](const Bitmap& img, int row) {
        int n = 0;
        for (int x = 250; x < 290; ++x) {
            const Color c = img.GetPixel(x, row);
            if (!ColourNear(c, kRed, 0.05f) && !ColourNear(c, kGreen, 0.05f)) ++n;
        }
        return n;
    };
    auto sameBox = [](const Bitmap& a, const Bitmap& b, int x0, int y0, int x1, int y1) {
        int differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++differ;
        return differ;
    };
    // Window rows from the top: the panel spans 150..210, the scene alone shows at 700.
    const Bitmap high = Shot("quality-high");
    EXPECT_EQ(blended(high, 700), 0) << "the edge is sharp at full resolution";

    RenderSettings::Get().quality = RenderQuality::Low;
    const Bitmap low = Shot("quality-low");
    EXPECT_EQ(low.width, high.width) << "the screen keeps its size";
    EXPECT_GE(blended(low, 700), 1) << "the stretched picture softens the edge";
    EXPECT_TRUE(ColourNear(low.GetPixel(100, 700), kRed, 0.02f));
    EXPECT_TRUE(ColourNear(low.GetPixel(440, 700), kGreen, 0.02f));
    EXPECT_EQ(sameBox(high, low, 120, 160, 420, 200), 0) << "the canvas draws at full resolution either way";

    RenderSettings::Get().quality = RenderQuality::High;
    const Bitmap again = Shot("quality-high-again");
    EXPECT_EQ(sameBox(high, again, 0, 0, high.width, high.height), 0);
}

}  // namespace
}  // namespace orrin::test
