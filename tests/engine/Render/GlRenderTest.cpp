#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "AllocationCounter.h"
#include "GlTestScene.h"
#include "Render/BillboardRenderer.h"
#include "Render/GlRenderBackend.h"
#include "Render/Light.h"
#include "Render/RenderSettings.h"
#include "Render/Texture.h"
#include "Render/TubeBuilder.h"

namespace orrin::test {
namespace {

// A small level in the game's look: pastel ground, a lit orange crate with a
// soft shadow, a few props, a textured sign, a hose on the ground, flames,
// light fog towards the horizon.
class LitScene : public GlTest {
protected:
    void Build() {
        RenderSettings& rs = RenderSettings::Get();
        rs.fog = true;
        rs.fogMode = FogMode::Linear;
        rs.fogStartDistance = 10;
        rs.fogEndDistance = 40;
        rs.fogColor = Color{0.72f, 0.84f, 0.93f, 1};

        Node* camNode = MakeNode("Main Camera");
        camNode->SetPosition(Vec3(0, 3.5f, -6));
        camNode->LookAt(Vec3(0, 0.75f, 0));
        cam = camNode->AddComponent<Camera>();

        sun = MakeNode("Sun");
        sun->SetEulerAngles(Vec3(50, 30, 0));
        light = sun->AddComponent<Light>();

        Shape("Ground", PrimitiveType::Plane, Vec3(0.0f), Vec3(20, 1, 20), Colour({0.62f, 0.82f, 0.52f, 1}));
        crate = Shape("Crate", PrimitiveType::Cube, Vec3(0, 0.75f, 0), Vec3(1.5f), Colour(kCrate));
        auto tree = Colour({0.36f, 0.68f, 0.40f, 1});
        tree->flatShading = true;
        Shape("Tree", PrimitiveType::Cone, Vec3(3.2f, 1.2f, 3), Vec3(1.6f, 2.4f, 1.6f), tree);
        Shape("Trunk", PrimitiveType::Cylinder, Vec3(3.2f, 0.2f, 3), Vec3(0.3f, 0.2f, 0.3f),
              Colour({0.55f, 0.38f, 0.25f, 1}));
        auto rock = Colour({0.80f, 0.78f, 0.74f, 1});
        rock->flatShading = true;
        Shape("Rock", PrimitiveType::Sphere, Vec3(-2.6f, 0.35f, 2.5f), Vec3(0.9f, 0.7f, 0.9f), rock);
        Shape("Hydrant", PrimitiveType::Capsule, Vec3(1.9f, 0.45f, -1.4f), Vec3(0.35f, 0.45f, 0.35f),
              Colour({0.90f, 0.16f, 0.14f, 1}));

        // The sign: a 2 x 2 picture, red and green on top, blue and yellow below.
        Bitmap pic(2, 2);
        pic.SetPixel(0, 0, kRed);
        pic.SetPixel(1, 0, kGreen);
        pic.SetPixel(0, 1, kBlue);
        pic.SetPixel(1, 1, kYellow);
        auto tex = std::make_shared<Texture>("Sign", std::move(pic));
        tex->filter = FilterMode::Point;
        auto signMat = Colour({1, 1, 1, 1}, false);
        signMat->mainTexture = tex;
        sign = Shape("Sign", PrimitiveType::Quad, Vec3(-0.85f, 1.0f, -3.0f), Vec3(0.6f), signMat);

        // The hose, lying on the ground in a curve.
        auto hose = std::make_shared<Mesh>("Hose");
        std::vector<Vec3> pts;
        for (int i = 0; i <= 16; ++i) {
            float t = static_cast<float>(i) / 16.0f;
            pts.push_back(Vec3(1.9f - 3.5f * t, 0.06f, -1.4f + 1.2f * std::sin(t * 3.0f)));
        }
        BuildTube(pts, 0.06f, 8, *hose);
        Node* h = MakeNode("Hose");
        h->AddComponent<MeshFilter>()->mesh = hose;
        h->AddComponent<MeshRenderer>()->material = Colour({0.95f, 0.85f, 0.2f, 1});

        // Flames on the far side, added light.
        auto flameMat = std::make_shared<Material>("Flame");
        flameMat->blend = BlendMode::Additive;
        flameMat->lit = false;
        auto* flames = MakeNode("Fire")->AddComponent<BillboardRenderer>();
        flames->material = flameMat;
        std::vector<Vec3> fp;
        std::vector<float> fs;
        std::vector<Color> fc;
        for (int i = 0; i < 24; ++i) {
            float a = static_cast<float>(i) * 2.4f;
            fp.push_back(Vec3(-3.5f + 0.35f * std::cos(a), 0.3f + 0.07f * static_cast<float>(i), 6 + 0.35f * std::sin(a)));
            fs.push_back(1.0f - 0.03f * static_cast<float>(i));
            fc.push_back(Color{1.0f, 0.45f + 0.02f * static_cast<float>(i), 0.1f, 0.55f});
        }
        flames->SetParticles({fp, fs, fc, {}});
    }

    static constexpr Color kCrate{0.95f, 0.45f, 0.2f, 1};
    static constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};
    Camera* cam = nullptr;
    Node* sun = nullptr;
    Light* light = nullptr;
    Node* crate = nullptr;
    Node* sign = nullptr;
};

TEST_F(LitScene, DrawsTheLitCubeTheTextureTheShadowAndTheFog) {
    Build();
    Frame();
    const std::string path = ShotPath("lit_scene");
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(path));
    auto shot = Bitmap::Load(path);
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 540);
    ASSERT_EQ(shot->height, 960);

    // Not blank: many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < shot->rgba.size(); i += 4 * 97)
        colours.insert(shot->rgba[i] << 16 | shot->rgba[i + 1] << 8 | shot->rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);

    // The crate's face towards the camera, lit by the sun and the ambient light, unfogged.
    const RenderSettings& s = RenderSettings::Get();
    const Vec3 n(0, 0, -1);
    const float ndl = std::max(0.0f, glm::dot(n, -light->Direction()));
    auto lightOf = [&](float ambientR, float ambientG, float ambientB) {
        return Color{kCrate.r * (ambientR + light->color.r * ndl), kCrate.g * (ambientG + light->color.g * ndl),
                     kCrate.b * (ambientB + light->color.b * ndl), 1};
    };
    const Color expected = lightOf(0.5f * (s.ambientLight.r + s.ambientGroundLight.r),
                                   0.5f * (s.ambientLight.g + s.ambientGroundLight.g),
                                   0.5f * (s.ambientLight.b + s.ambientGroundLight.b));
    EXPECT_TRUE(ColourNear(shot->GetPixel(270, 480), Color{std::min(expected.r, 1.0f), std::min(expected.g, 1.0f),
                                                           std::min(expected.b, 1.0f), 1},
                           0.03f));

    // Ground just below the horizon is 60 units away: all fog.
    EXPECT_TRUE(ColourNear(shot->GetPixel(270, 150), s.fogColor, 0.02f));
    EXPECT_TRUE(ColourNear(shot->GetPixel(30, 150), s.fogColor, 0.02f));

    // The sign shows its picture the right way up.
    auto cell = [&](float u, float v) {
        return At(*shot, cam->WorldToScreenPoint(sign->TransformPoint(Vec3(u - 0.5f, v - 0.5f, 0))));
    };
    EXPECT_TRUE(ColourNear(cell(0.25f, 0.75f), kRed, 0.02f));
    EXPECT_TRUE(ColourNear(cell(0.75f, 0.75f), kGreen, 0.02f));
    EXPECT_TRUE(ColourNear(cell(0.25f, 0.25f), kBlue, 0.02f));
    EXPECT_TRUE(ColourNear(cell(0.75f, 0.25f), kYellow, 0.02f));

    // Ground to the right of the crate lies in its shadow; the same ground to its left does not.
    const Color shaded = At(*shot, cam->WorldToScreenPoint(Vec3(1.1f, 0, 0.3f)));
    const Color lit = At(*shot, cam->WorldToScreenPoint(Vec3(-1.5f, 0, 0.3f)));
    EXPECT_LT(Luma(shaded), Luma(lit) * 0.75f) << "shaded " << Luma(shaded) << " lit " << Luma(lit);

    // With four samples a pixel the crate's upright edge blends into the
    // ground behind it instead of stepping from one to the other.
    RenderSettings::Get().antiAliasing = 4;
    Frame();
    Bitmap smooth;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, smooth));
    const Vec3 edge = cam->WorldToScreenPoint(crate->TransformPoint(Vec3(-0.5f, 0.1f, -0.5f)));
    const int row = smooth.height - 1 - static_cast<int>(edge.y);
    auto blended = [&](const Bitmap& img) {
        int between = 0;
        for (int x = static_cast<int>(edge.x) - 3; x <= static_cast<int>(edge.x) + 3; ++x) {
            const Color c = img.GetPixel(x, row);
            if (!ColourNear(c, img.GetPixel(270, 480), 0.03f) && !ColourNear(c, img.GetPixel(x - 12, row), 0.03f))
                ++between;
        }
        return between;
    };
    EXPECT_GE(blended(smooth), 1) << "no blended pixel on the crate's edge";
    RenderSettings::Get().antiAliasing = 0;
    Frame();
    Bitmap stepped;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, stepped));
    EXPECT_EQ(blended(stepped), 0);
    EXPECT_TRUE(ColourNear(stepped.GetPixel(270, 480), smooth.GetPixel(270, 480), 0.01f));

    // The same scene without shadows lights that ground fully.
    light->shadows = LightShadows::None;
    Frame();
    Bitmap noShadow;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, noShadow));
    const Color unshaded = At(noShadow, cam->WorldToScreenPoint(Vec3(1.1f, 0, 0.3f)));
    EXPECT_TRUE(ColourNear(unshaded, lit, 0.03f));
}

// Drawing and presenting a warm frame with the GPU back end (shadows, fog,
// particles, a hose rebuilt every frame) allocates nothing of ours.
TEST_F(LitScene, AWarmFrameAllocatesNothing) {
    Build();
    auto hose = std::make_shared<Mesh>("Stream");
    hose->MarkDynamic();
    Node* h = MakeNode("Stream");
    h->AddComponent<MeshFilter>()->mesh = hose;
    h->AddComponent<MeshRenderer>()->material = Colour({0.3f, 0.5f, 1.0f, 1});
    std::vector<Vec3> pts(30);
    RenderSystem& rs = RenderSystem::Get();
    auto frame = [&](int f) {
        for (size_t i = 0; i < pts.size(); ++i)
            pts[i] = Vec3(std::sin(0.2f * static_cast<float>(i + f)), 0.5f, -2.0f + 0.2f * static_cast<float>(i));
        BuildTube(std::span<const Vec3>(pts.data(), pts.size() - static_cast<size_t>(f % 5)), 0.05f, 8, *hose);
        rs.Render();
        rs.Present(driver.Width(), driver.Height());
    };
    for (int f = 0; f < 10; ++f) frame(f);
    StartCountingAllocations();
    for (int f = 10; f < 40; ++f) frame(f);
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_GT(rs.Stats().casters, 5);
}

// With pass timing on, each frame's passes come back a few frames later:
// what the frame drew took time, what it did not draw took none, a frame is
// handed out once, and timing adds no allocation to a warm frame.
TEST_F(LitScene, TimedFramesReportThePassesTheyDrew) {
    Build();
    RenderSystem& rs = RenderSystem::Get();
    RenderBackend& backend = rs.Backend();
    auto frame = [&] {
        rs.Render();
        rs.Present(driver.Width(), driver.Height());
    };
    PassTimes t;
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_FALSE(backend.TakePassTimes(t)) << "nothing is timed until asked";

    backend.SetPassTiming(true);
    for (int i = 0; i < 6; ++i) frame();
    StartCountingAllocations();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(StopCountingAllocations(), 0);
    ASSERT_TRUE(backend.TakePassTimes(t));
    auto ms = [&](RenderPass p) { return t.ms[static_cast<int>(p)]; };
    EXPECT_GT(ms(RenderPass::Shadow), 0.0);
    EXPECT_GT(ms(RenderPass::Opaque), 0.0);
    EXPECT_GT(ms(RenderPass::Transparent), 0.0) << "the flames";
    EXPECT_GT(ms(RenderPass::Present), 0.0);
    EXPECT_EQ(ms(RenderPass::DepthPrepass), 0.0) << "no camera asks for a depth texture";
    EXPECT_EQ(ms(RenderPass::Stretch), 0.0) << "drawn at full resolution";
    EXPECT_EQ(ms(RenderPass::Resolve), 0.0) << "no multisampling on a software rasteriser";
    EXPECT_FALSE(backend.TakePassTimes(t)) << "the same frame is not handed out twice";

    backend.SetPassTiming(false);
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_FALSE(backend.TakePassTimes(t));
}

// Looks the level has but does not show yet (a renderer switched off, an
// effect of see-through light) have their programs built over the frames
// after the first, so showing them later builds nothing; the pixel they are
// drawn into is covered again, and the first frame waits for none of it.
TEST_F(LitScene, LooksNotShownYetAreBuiltAheadAndLeaveNoMark) {
    Build();
    auto glassMat = Colour({0.4f, 0.7f, 1.0f, 0.5f});
    glassMat->blend = BlendMode::Alpha;
    Node* glass = Shape("Glass", PrimitiveType::Quad, Vec3(1.2f, 1.0f, -2.5f), Vec3(0.8f), glassMat);
    auto* glassRenderer = glass->GetComponent<MeshRenderer>();
    glassRenderer->SetEnabled(false);
    RenderSystem& rs = RenderSystem::Get();
    RenderBackend& backend = rs.Backend();
    Bitmap first, warming;
    Frame();
    ASSERT_TRUE(rs.ReadPixels(nullptr, first));
    EXPECT_EQ(backend.LooksWarmed(), 0) << "the first frame is drawn without them";
    Frame();
    ASSERT_TRUE(rs.ReadPixels(nullptr, warming));
    EXPECT_GT(backend.LooksWarmed(), 0);
    ASSERT_EQ(first.rgba.size(), warming.rgba.size());
    size_t differ = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) differ += first.rgba[i] != warming.rgba[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "bytes that differ from the frame drawn without the warm-up";
    for (int i = 0; i < 10; ++i) Frame();
    const int built = backend.ProgramsBuilt();
    const Vec3 at = cam->WorldToScreenPoint(glass->Position());
    Bitmap shown;
    ASSERT_TRUE(rs.ReadPixels(nullptr, shown));
    const Color before = At(shown, at);

    glassRenderer->SetEnabled(true);
    Frame();
    EXPECT_EQ(backend.ProgramsBuilt(), built) << "the glass's program was built ahead";
    ASSERT_TRUE(rs.ReadPixels(nullptr, shown));
    EXPECT_FALSE(ColourNear(At(shown, at), before, 0.05f)) << "the glass shows once switched on";
}

// A sun that draws its map every other frame: the frame between reads the
// map of the one before through that frame's light matrix, so a moving
// camera still sees still shadows where a fresh map puts them; a caster that
// moved shows at the next redraw, and a camera that jumps away has the map
// drawn again at once.
TEST_F(LitScene, AKeptShadowMapIsReadWhereItWasDrawnAndRedrawnWhenDue) {
    Build();
    light->shadowRedrawFrames = 2;
    RenderSystem& rs = RenderSystem::Get();
    Bitmap img;
    auto luma = [&](const Vec3& world) {
        EXPECT_TRUE(rs.ReadPixels(nullptr, img));
        return Luma(At(img, cam->WorldToScreenPoint(world)));
    };
    const Vec3 shadowSpot(1.1f, 0, 0.3f), litSpot(-1.5f, 0, 0.3f);
    Frame();
    const float lit = luma(litSpot);
    ASSERT_LT(luma(shadowSpot), lit * 0.75f) << "the crate's shadow to start with";

    // The crate leaves: the kept map still holds its shadow for one frame, the next map does not.
    crate->SetPosition(Vec3(-7, 0.75f, 9));
    Frame();
    EXPECT_LT(luma(shadowSpot), lit * 0.75f) << "the map was drawn again before it was due";
    Frame();
    EXPECT_NEAR(luma(shadowSpot), lit, 0.03f) << "the moved crate's old shadow stayed";

    // Back in place, and the camera steps aside between a drawn and a kept
    // frame: the kept frame matches a fresh map's from the same place.
    auto shot = [&] {
        Bitmap b;
        EXPECT_TRUE(rs.ReadPixels(nullptr, b));
        return b;
    };
    auto differing = [&](const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!ColourNear(a.GetPixel(x, y), b.GetPixel(x, y), 0.04f)) ++n;
        return n;
    };
    crate->SetPosition(Vec3(0, 0.75f, 0));
    Frame();
    Frame();
    Node* camNode = cam->GetNode();
    camNode->SetPosition(camNode->Position() + Vec3(0.3f, 0, 0.1f));
    Frame();
    const Bitmap kept = shot();
    light->shadowRedrawFrames = 1;
    Frame();
    const Bitmap fresh = shot();
    int shadowed = 0;
    for (int y = 0; y < fresh.height; ++y)
        for (int x = 0; x < fresh.width; ++x) shadowed += Luma(fresh.GetPixel(x, y)) < lit * 0.75f ? 1 : 0;
    EXPECT_GT(shadowed, 2000) << "the view shows shadows to compare";
    EXPECT_LT(differing(kept, fresh), 200)
        << "a kept map read from a moved camera puts the shadows elsewhere";

    // The camera steps back three metres while the crate moves: the map no
    // longer covers the view, so it is drawn at once, young as it is.
    light->shadowRedrawFrames = 4;
    Frame();
    const Bitmap before = shot();
    crate->SetPosition(Vec3(0, 0.75f, 4.5f));
    camNode->SetPosition(camNode->Position() + Vec3(0, 0, -3));
    Frame();
    const Bitmap jumped = shot();
    light->shadowRedrawFrames = 1;
    Frame();
    EXPECT_LT(differing(jumped, shot()), 200) << "the jump was drawn with the old map";
    EXPECT_GT(differing(before, jumped), 2000) << "the jump shows another picture";
}

struct FogModeCase {
    const char* name;
    FogMode mode;
    float start, end, density;
};

class FogOnScreen : public GlTest, public ::testing::WithParamInterface<FogModeCase> {};

// The shader's fog and the settings' FogFactor are the same function: a white
// unlit wall in black fog shows the factor as its brightness.
TEST_P(FogOnScreen, MatchesTheFogFactor) {
    const FogModeCase& c = GetParam();
    RenderSettings& s = RenderSettings::Get();
    s.fog = true;
    s.fogMode = c.mode;
    s.fogStartDistance = c.start;
    s.fogEndDistance = c.end;
    s.fogDensity = c.density;
    s.fogColor = Color{0, 0, 0, 1};
    Camera* cam = MakeNode("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 1, 1};
    Node* wall = Shape("Wall", PrimitiveType::Quad, Vec3(0, 0, 1), Vec3(50), Colour({1, 1, 1, 1}, false));
    for (float d : {3.0f, 7.0f, 11.0f}) {
        wall->SetPosition(Vec3(0, 0, d));
        Frame();
        Bitmap img;
        ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
        const float expected = s.FogFactor(d);
        // Near the middle the fragment's distance is the wall's, to well under a pixel's worth.
        EXPECT_NEAR(img.GetPixel(270, 480).r, expected, 2.5f / 255.0f) << "at " << d;
        EXPECT_EQ(img.GetPixel(270, 480).b, img.GetPixel(270, 480).r) << "fog colour mixes in, not the sky";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FogOnScreen,
                         ::testing::Values(FogModeCase{"Linear", FogMode::Linear, 2, 12, 0},
                                           // An end before the start: clear up to the start, then all fog.
                                           FogModeCase{"LinearWall", FogMode::Linear, 9, 4, 0},
                                           FogModeCase{"Exponential", FogMode::Exponential, 0, 0, 0.1f},
                                           FogModeCase{"ExponentialSquared", FogMode::ExponentialSquared, 0, 0, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

class GlFeatures : public GlTest {
protected:
    Camera* LookingAhead(Color background) {
        Camera* cam = MakeNode("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
};

// The water stream and the hose are rebuilt every frame; the GPU keeps their
// buffers as long as they do not outgrow them.
TEST_F(GlFeatures, RebuiltMeshesKeepTheirGpuBuffers) {
    LookingAhead(Color{0, 0, 0, 1});
    auto stream = std::make_shared<Mesh>("Stream");
    stream->MarkDynamic();
    Node* n = MakeNode("Stream");
    n->AddComponent<MeshFilter>()->mesh = stream;
    n->AddComponent<MeshRenderer>()->material = Colour({0.2f, 0.5f, 1, 1}, false);
    auto build = [&](int count, float wobble) {
        std::vector<Vec3> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(Vec3(std::sin(static_cast<float>(i) * 0.3f + wobble) * 0.5f, -0.5f, 3 + 0.2f * i));
        BuildTube(pts, 0.15f, 10, *stream);
    };
    build(40, 0);
    Frame();
    const int warm = RenderSystem::Get().Backend().BufferAllocations();
    for (int f = 0; f < 20; ++f) {
        build(40 - f, 0.1f * static_cast<float>(f));
        Frame();
    }
    EXPECT_EQ(RenderSystem::Get().Backend().BufferAllocations(), warm);
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    int blue = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) blue += img.rgba[i + 2] > 200 ? 1 : 0;
    EXPECT_GT(blue, 1000) << "the stream is drawn";
    build(80, 0);  // outgrows them once: a new vertex and a new index store
    Frame();
    EXPECT_EQ(RenderSystem::Get().Backend().BufferAllocations(), warm + 2);
}

TEST_F(GlFeatures, BrokenShadersAndMeshesAreReportedOnceAndTheFrameStillDraws) {
    LookingAhead(Color{0, 0, 0, 1});
    Shape("Box", PrimitiveType::Cube, Vec3(0, 0, 4), Vec3(1), Colour({0, 1, 0, 1}, false));
    auto broken = std::make_shared<Mesh>("Torn");
    broken->SetVertices(std::vector<Vec3>{{0, 0, 3}, {0, 1, 3}, {1, 0, 3}});
    broken->SetTriangles(std::vector<uint32_t>{0, 1, 7});
    Node* t = MakeNode("Torn");
    t->AddComponent<MeshFilter>()->mesh = broken;
    t->AddComponent<MeshRenderer>()->material = Colour({1, 0, 0, 1}, false);

    auto& gl = dynamic_cast<GlRenderBackend&>(RenderSystem::Get().Backend());
    const unsigned bad = gl.BuildProgram("Broken", "#version 330 core\nvoid main() { gl_Position = vec4(1.0) +; }",
                                         "#version 330 core\nout vec4 c; void main() { c = vec4(1.0); }");
    EXPECT_EQ(bad, 0u);
    Frames(5);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    int shaderLines = 0, meshLines = 0;
    for (const auto& e : log.Entries()) {
        shaderLines += e.text.rfind("Shader 'Broken' does not compile (vertex): ", 0) == 0;
        meshLines += e.text == "Mesh 'Torn' cannot be drawn: index 7 at 2 is out of range for 3 vertices";
    }
    EXPECT_EQ(shaderLines, 1);
    EXPECT_EQ(meshLines, 1);
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    EXPECT_TRUE(ColourNear(img.GetPixel(270, 480), Color{0, 1, 0, 1}, 0.01f));
}

TEST_F(GlFeatures, APictureThatDoesNotDecodeDrawsMagentaChecks) {
    Camera* cam = LookingAhead(Color{0, 0, 0, 1});
    const std::vector<uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    auto mat = Colour({1, 1, 1, 1}, false);
    mat->mainTexture = Texture::Decode(junk, "Pictures/junk");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Node* q = Shape("Picture", PrimitiveType::Quad, Vec3(0, 0, 3), Vec3(2), mat);
    Frame();
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    int magenta = 0, black = 0, other = 0;
    for (float u = 0.05f; u < 1.0f; u += 0.1f)
        for (float v = 0.05f; v < 1.0f; v += 0.1f) {
            Color c = At(img, cam->WorldToScreenPoint(q->TransformPoint(Vec3(u - 0.5f, v - 0.5f, 0))));
            if (ColourNear(c, Color{1, 0, 1, 1}, 0.02f))
                ++magenta;
            else if (ColourNear(c, Color{0, 0, 0, 1}, 0.02f))
                ++black;
            else
                ++other;
        }
    EXPECT_GT(magenta, 30);
    EXPECT_GT(black, 30);
    EXPECT_EQ(other, 0);
}

// A picture seen from far off shows the mean of its pixels: the smaller
// levels exist and hold the average (an incomplete chain samples black,
// level 0 alone shows one colour or the other), also once a picture that had
// no smaller levels gets them, and once it is replaced by a bigger one.
TEST_F(GlFeatures, AFarPictureShowsTheMeanOfItsPixels) {
    Camera* cam = LookingAhead(Color{0, 0, 0, 1});
    auto checks = [](int n) {
        Bitmap pic(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                pic.SetPixel(x, y, (x + y) % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        return pic;
    };
    auto tex = std::make_shared<Texture>("Checks", checks(64));
    ASSERT_EQ(tex->filter, FilterMode::Trilinear);
    auto mat = Colour({1, 1, 1, 1}, false);
    mat->mainTexture = tex;
    // About 16 pixels across: level 2 of the picture.
    Node* q = Shape("Far", PrimitiveType::Quad, Vec3(0, 0, 40), Vec3(1.2f), mat);
    auto expectMean = [&](const char* step) {
        Frame();
        Bitmap img;
        ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
        const Vec3 left = cam->WorldToScreenPoint(q->TransformPoint(Vec3(-0.5f, 0, 0)));
        const Vec3 right = cam->WorldToScreenPoint(q->TransformPoint(Vec3(0.5f, 0, 0)));
        ASSERT_GT(right.x - left.x, 8.0f);
        ASSERT_LT(right.x - left.x, 32.0f);
        for (float u = -0.25f; u <= 0.26f; u += 0.25f)
            for (float v = -0.25f; v <= 0.26f; v += 0.25f)
                EXPECT_TRUE(ColourNear(At(img, cam->WorldToScreenPoint(q->TransformPoint(Vec3(u, v, 0)))),
                                       Color{0.5f, 0, 0.5f, 1}, 0.08f))
                    << step << ", at " << u << ", " << v;
    };
    expectMean("a new picture");
    tex = std::make_shared<Texture>("Plain checks", checks(64));
    tex->filter = FilterMode::Bilinear;
    mat->mainTexture = tex;
    Frame();  // uploaded without smaller levels
    tex->filter = FilterMode::Trilinear;
    tex->SetPixels(checks(64));
    expectMean("levels for a picture that had none");
    tex->SetPixels(checks(128));
    expectMean("a bigger picture");
}

// A frame drawn straight into the window holds the same picture as one drawn
// off-screen, reads back from the window until the swap, and Present leaves
// it there (no copy of an older off-screen picture over it); switched back,
// the off-screen target holds the fresh frame again.
TEST_F(GlFeatures, FramesDrawnIntoTheWindowShowWhatTheOffScreenOnesShow) {
    Camera* cam = LookingAhead(Color{1, 0, 0, 1});
    Node* cube = Shape("Cube", PrimitiveType::Cube, Vec3(0, 0, 4), Vec3(1), Colour({0.9f, 0.8f, 0.2f, 1}));
    cube->SetRotation(Quat(Vec3(0.4f, 0.6f, 0)));
    auto read = [] {
        Bitmap img;
        EXPECT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
        return img;
    };
    Frame();
    const Bitmap offScreen = read();
    RenderBackend& backend = RenderSystem::Get().Backend();
    backend.SetDrawToWindow(true);
    Frame();
    const Bitmap inWindow = read();
    ASSERT_EQ(inWindow.width, offScreen.width);
    ASSERT_EQ(inWindow.height, offScreen.height);
    size_t differ = 0;
    for (size_t i = 0; i < offScreen.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) differ += offScreen.rgba[i + c] != inWindow.rgba[i + c] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "channels that differ between the two pictures";
    const Vec3 centre = cam->WorldToScreenPoint(cube->Position());
    EXPECT_FALSE(ColourNear(At(inWindow, centre), Color{1, 0, 0, 1}, 0.1f)) << "the cube is drawn";

    cam->backgroundColor = Color{0, 1, 0, 1};
    Frame();
    RenderSystem::Get().Present(offScreen.width, offScreen.height);
    EXPECT_TRUE(ColourNear(read().GetPixel(3, 3), Color{0, 1, 0, 1}, 0.01f)) << "this frame, not the last off-screen one";

    backend.SetDrawToWindow(false);
    cam->backgroundColor = Color{0, 0, 1, 1};
    Frame();
    EXPECT_TRUE(ColourNear(read().GetPixel(3, 3), Color{0, 0, 1, 1}, 0.01f));
}

// A preview camera draws into a render texture that a quad in the main view
// shows, as the shop shows skins; the target reads back on its own.
TEST_F(GlFeatures, RenderTexturesReadBackAndShowInTheScene) {
    Camera* main = LookingAhead(Color{0, 0, 0, 1});
    main->cullingMask = LayerMask::Of({0});
    Node* pn = MakeNode("PreviewCamera");
    pn->SetPosition(Vec3(100, 0, 0));
    auto* preview = pn->AddComponent<Camera>();
    preview->targetTexture = std::make_shared<RenderTexture>(128, 128);
    preview->clearFlags = CameraClearFlags::SolidColor;
    preview->backgroundColor = Color{0, 1, 0, 1};
    preview->cullingMask = LayerMask::Of({5});
    Node* skin = Shape("Skin", PrimitiveType::Cube, Vec3(100, 0, 3), Vec3(1), Colour({1, 0, 0, 1}, false));
    skin->SetLayer(5);
    auto shown = Colour({1, 1, 1, 1}, false);
    shown->mainTexture = preview->targetTexture;
    Node* q = Shape("Screen", PrimitiveType::Quad, Vec3(0, 0, 3), Vec3(2), shown);
    Frame();
    Bitmap rt;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(preview->targetTexture.get(), rt));
    ASSERT_EQ(rt.width, 128);
    EXPECT_TRUE(ColourNear(rt.GetPixel(64, 64), Color{1, 0, 0, 1}, 0.01f));
    EXPECT_TRUE(ColourNear(rt.GetPixel(2, 2), Color{0, 1, 0, 1}, 0.01f));
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(ShotPath("preview_target"), preview->targetTexture.get()));
    Bitmap screen;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, screen));
    EXPECT_TRUE(ColourNear(At(screen, main->WorldToScreenPoint(q->TransformPoint(Vec3(0.0f)))), Color{1, 0, 0, 1}, 0.02f));
    EXPECT_TRUE(ColourNear(At(screen, main->WorldToScreenPoint(q->TransformPoint(Vec3(-0.45f, 0.45f, 0)))),
                           Color{0, 1, 0, 1}, 0.02f));
    EXPECT_TRUE(ColourNear(screen.GetPixel(5, 5), Color{0, 0, 0, 1}, 0.01f));
}

// Water meeting the shore fades out over `depthFade`, which needs the
// camera's depth texture; without it the surface is drawn as it is.
TEST_F(GlFeatures, DepthFadeSoftensWhereSeeThroughMeetsSolid) {
    Node* camNode = MakeNode("Camera");
    camNode->SetPosition(Vec3(0, 4, 0));
    camNode->SetEulerAngles(Vec3(90, 0, 0));  // looking straight down
    auto* cam = camNode->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 0, 1};
    Shape("Bed", PrimitiveType::Plane, Vec3(0.0f), Vec3(1), Colour({0, 0, 0, 1}, false));
    auto water = Colour({1, 1, 1, 1}, false);
    water->blend = BlendMode::Alpha;
    water->depthFade = 1.0f;
    Shape("Water", PrimitiveType::Plane, Vec3(0, 0.1f, 0), Vec3(1), water);
    Frame();
    Bitmap flat;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, flat));
    EXPECT_GT(flat.GetPixel(270, 480).r, 0.97f);
    cam->depthTextureMode = DepthTextureMode::Depth;
    Frame();
    Bitmap faded;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, faded));
    EXPECT_NEAR(faded.GetPixel(270, 480).r, 0.1f, 0.03f);  // 0.1 of the way through a fade of 1
}

}  // namespace
}  // namespace orrin::test
