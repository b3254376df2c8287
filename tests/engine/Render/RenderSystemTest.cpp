/*
 * Runs frames of a headless world through a null back end, then reads back which items were chosen
 * as opaque, see-through or shadow casting. A scene is built from cubes, lights and cameras,
 * Frame() is called, and the recorded lists and statistics are compared with what the scene should
 * give. Recorded items are traced back to their nodes by model matrix and material. The shadow
 * matrix and the quality scale are also checked directly, without going through a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Core/Application.h"
#include "Render/BillboardRenderer.h"
#include "Render/Camera.h"
#include "Render/Light.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/NullRenderBackend.h"
#include "Render/Primitives.h"
#include "Render/RenderSystem.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

// A headless world that renders every frame through the null back end, so
// what the render system decides to draw can be read back.
class RenderScene : public HeadlessTest {
protected:
    RenderScene() {
        // The capture test depends on this size: its PNG must come back as 540 by 960.
        Application::SetScreen(540, 960, 160);
        engine->SetRendering(true);
        camNode = MakeNode("Camera");
        cam = camNode->AddComponent<Camera>();
        opaque = std::make_shared<Material>("Opaque");
        glass = std::make_shared<Material>("Glass");
        glass->blend = BlendMode::Alpha;
    }
    RenderSystem& rs() { return RenderSystem::Get(); }
    // A cast to a reference throws std::bad_cast when another back end is installed, so a test
    // stops here instead of reading lists that were never recorded.
    NullRenderBackend& null() { return dynamic_cast<NullRenderBackend&>(rs().Backend()); }

    // The cube counts as 12 triangles in the statistics. `mat` may be null, which leaves the
    // renderer without a material; the mask test uses that.
    MeshRenderer* Box(const std::string& name, const Vec3& pos, std::shared_ptr<Material> mat) {
        Node* n = MakeNode(name);
        n->SetPosition(pos);
        n->AddComponent<MeshFilter>()->mesh = Primitives::Shared(PrimitiveType::Cube);
        auto* r = n->AddComponent<MeshRenderer>();
        r->material = std::move(mat);
        return r;
    }
    // Gives the node names in the order of `items`, so the draw order can be compared as well as
    // the content. Boxes need distinct positions or materials, since two equal ones would both
    // match both items. Matrices are compared exactly and read at the time of the call, so nodes
    // must not move between the frame and this call. An item that matches nothing is left out, and
    // `all` must hold live renderers only.
    static std::vector<std::string> Names(const std::vector<DrawItem>& items, const std::vector<MeshRenderer*>& all) {
        std::vector<std::string> out;
        // A renderer without a material is drawn with the one from Material::Missing(), so its
        // item is recognised by that address.
        for (const auto& item : items)
            for (auto* r : all)
                if (r->GetNode()->LocalToWorldMatrix() == item.model && (r->material.get() == item.material ||
                                                                       (!r->material && item.material == Material::Missing().get())))
                    out.push_back(r->GetNode()->GetName());
        return out;
    }

    Node* camNode;
    Camera* cam;
    // Names() compares materials by address, so a copy with equal settings would not match.
    std::shared_ptr<Material> opaque, glass;
};

// The boxes are made out of depth order, so creation order cannot pass for sorting. Opaque depths
// 20, 5, 10 must come out as 5, 10, 20. Glass at 4 and 15 must come out as 15, 4, because blending
// needs what lies behind to be in the picture already.
TEST_F(RenderScene, OpaqueDrawsFrontToBackAndSeeThroughBackToFront) {
    std::vector<MeshRenderer*> all{Box("Far", {0, 0, 20}, opaque),    Box("Near", {0, 0, 5}, opaque),
                                   Box("Mid", {0, 0, 10}, opaque),    Box("GlassNear", {0, 0, 4}, glass),
                                   Box("GlassFar", {1, 0, 15}, glass), Box("Behind", {0, 0, -10}, opaque)};
    Frame();
    EXPECT_EQ(Names(null().LastOpaque(), all), (std::vector<std::string>{"Near", "Mid", "Far"}));
    EXPECT_EQ(Names(null().LastTransparent(), all), (std::vector<std::string>{"GlassFar", "GlassNear"}));
    // Behind, at z = -10, is the one culled; the other five give 5 * 12 = 60 triangles.
    EXPECT_EQ(rs().Stats().culled, 1);
    EXPECT_EQ(rs().Stats().drawn, 5);
    EXPECT_EQ(rs().Stats().triangles, 5 * 12);
}

TEST_F(RenderScene, OnlyEnabledRenderersOnTheCameraMaskAreDrawn) {
    auto* a = Box("A", {0, 0, 5}, opaque);
    auto* b = Box("B", {0, 0, 6}, opaque);
    auto* c = Box("C", {0, 0, 7}, nullptr);
    std::vector<MeshRenderer*> all{a, b, c};
    // Layer 3 is outside the mask of layers 0 and 1, so B drops out of the first frame.
    b->GetNode()->SetLayer(3);
    cam->cullingMask = LayerMask::Of({0, 1});
    Frame();
    // No material: drawn, in the missing-material magenta.
    EXPECT_EQ(Names(null().LastOpaque(), all), (std::vector<std::string>{"A", "C"}));
    // With the mask open, A and C are hidden in two different ways: A by its component, C by its
    // node.
    cam->cullingMask = LayerMask::Everything();
    a->SetEnabled(false);
    c->GetNode()->SetActive(false);
    Frame();
    EXPECT_EQ(Names(null().LastOpaque(), all), (std::vector<std::string>{"B"}));
    a->SetEnabled(true);
    Destroy(b->GetNode());
    // B's renderer went with its node, and Names() reads through every pointer in the list. C's
    // node is still inactive, so A alone is left.
    all = {a, c};
    Frame();
    EXPECT_EQ(Names(null().LastOpaque(), all), (std::vector<std::string>{"A"}));
}

// Above, at y = 14, is outside the view but its shadow falls into it, so it must be a caster
// without being drawn. Away is 400 units to the side, Shy has casting switched off and Pane is
// see-through, so none of these may be among the casters.
TEST_F(RenderScene, ShadowCastersIncludeWhatIsOutOfViewButNotWhatCannotReachIt) {
    Node* sun = MakeNode("Sun");
    sun->SetEulerAngles(Vec3(90, 0, 0));  // straight down
    sun->AddComponent<Light>();
    auto* seen = Box("Seen", {0, 0, 10}, opaque);
    auto* above = Box("Above", {0, 14, 10}, opaque);  // over the view, its shadow falls into it
    auto* away = Box("Away", {400, 0, 10}, opaque);
    auto* shy = Box("Shy", {1, 0, 12}, opaque);
    shy->castShadows = false;
    auto* pane = Box("Pane", {-1, 0, 12}, glass);
    std::vector<MeshRenderer*> all{seen, above, away, shy, pane};
    Frame();
    auto casters = Names(null().LastCasters(), all);
    // Only the set of casters matters here, not their order.
    std::sort(casters.begin(), casters.end());
    EXPECT_EQ(casters, (std::vector<std::string>{"Above", "Seen"}));
    EXPECT_TRUE(null().LastShadow().enabled);
    auto drawn = Names(null().LastOpaque(), all);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Above"), 0);

    // The next frame must clear the shadow state, not keep the casters of the frame before.
    sun->GetComponent<Light>()->shadows = LightShadows::None;
    Frame();
    EXPECT_FALSE(null().LastShadow().enabled);
    EXPECT_EQ(rs().Stats().casters, 0);
}

// The camera is tilted and the light slanted, so no axis of the view lines up with the map by
// chance. The map must hold the whole view up to the shadow distance. It must also move in whole
// texels, since a shift by part of a texel makes shadow edges shimmer as the camera moves.
TEST_F(RenderScene, ShadowBoxHoldsTheViewAndMovesByWholeTexels) {
    camNode->SetPosition(Vec3(2, 6, -3));
    camNode->SetEulerAngles(Vec3(40, 15, 0));
    cam->fieldOfView = 80;
    const Vec3 light = glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
    const float distance = 30;
    const int res = 1024;
    // Reads the camera afresh on each call, because it moves between the two matrices.
    auto packet = [&] {
        ViewPacket v;
        v.position = camNode->Position();
        v.forward = camNode->Forward();
        v.nearClip = cam->nearClipPlane;
        v.farClip = cam->farClipPlane;
        // Half the vertical angle: 80 degrees gives tan(40 degrees), about 0.84.
        v.tanHalfFovY = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        v.aspect = cam->Aspect();
        return v;
    };
    const Mat4 m = RenderSystem::ShadowMatrix(packet(), light, distance, res);
    // Every corner of the view up to the shadow distance lands inside the map.
    for (float depth : {cam->nearClipPlane, distance})
        for (Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
            // There is no division by w, which is right for an orthographic projection, where w
            // stays 1.
            Vec4 p = m * Vec4(cam->ViewportToWorldPoint(Vec3(corner, depth)), 1.0f);
            EXPECT_LE(std::fabs(p.x), 1.0f);
            EXPECT_LE(std::fabs(p.y), 1.0f);
            EXPECT_LE(std::fabs(p.z), 1.0f);
        }
    // A small step of the camera moves the map's grid by whole texels only.
    const Vec3 fixedPoint(5, 0, 12);
    // Clip space is 2 units wide, so half of it times 1024 gives texels: x = 0.25 becomes 128. The
    // half-map offset is left out because it cancels in the difference.
    auto texel = [&](const Mat4& mat) {
        Vec4 p = mat * Vec4(fixedPoint, 1.0f);
        return Vec2(p.x, p.y) * 0.5f * static_cast<float>(res);
    };
    const Vec2 before = texel(m);
    camNode->SetPosition(camNode->Position() + Vec3(0.0137f, 0, 0.021f));
    const Vec2 after = texel(RenderSystem::ShadowMatrix(packet(), light, distance, res));
    const Vec2 shift = after - before;
    // Measures the distance to the nearest whole number: a shift of 3.004 texels passes and 3.3
    // fails. No shift at all passes too.
    EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f);
    EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f);
}

// All particles share one mesh and one draw item, so the order of the quads in the mesh is the
// order in which they blend. With four vertices to a particle, three make 12, and the quads start
// at vertices 0, 4 and 8. Depths 3, 30, 12 must be written as 30, 12, 3.
TEST_F(RenderScene, AlphaParticlesAreWrittenFarthestFirst) {
    Node* n = MakeNode("Smoke");
    auto* b = n->AddComponent<BillboardRenderer>();
    const std::vector<Vec3> pos{{0, 0, 3}, {0, 0, 30}, {0, 0, 12}};
    b->SetParticles({pos, {}, {}, {}});
    Frame();
    ASSERT_EQ(null().LastTransparent().size(), 1u);
    const Mesh* m = null().LastTransparent()[0].mesh;
    ASSERT_EQ(m->VertexCount(), 12);
    EXPECT_NEAR(m->Vertices()[0].z, 30.0f, 1e-4f);
    EXPECT_NEAR(m->Vertices()[4].z, 12.0f, 1e-4f);
    EXPECT_NEAR(m->Vertices()[8].z, 3.0f, 1e-4f);
    EXPECT_TRUE(null().LastTransparent()[0].particle);
    EXPECT_EQ(rs().Stats().billboards, 3);
    // Without particles no item may be submitted at all, not even one with an empty mesh.
    b->ClearParticles();
    Frame();
    EXPECT_TRUE(null().LastTransparent().empty());
}

TEST_F(RenderScene, CapturesWriteThePictureAndRefuseAMissingFolder) {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{1, 0, 0, 1};
    Frame();
    const std::string path = dataDir + "/shot.png";
    ASSERT_TRUE(rs().CaptureToPng(path));
    auto img = Bitmap::Load(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    // Channels of exactly 0 or 1 survive storage in eight bits, so no tolerance is needed.
    EXPECT_EQ(img->GetPixel(100, 700), (Color{1, 0, 0, 1}));

    // The failed capture must report one error that names the path, and must not create the folder
    // as a side effect.
    const std::string nowhere = dataDir + "/Screenshots/shot.png";
    EXPECT_FALSE(rs().CaptureToPng(nowhere));
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/Screenshots"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("Could not write PNG '" + nowhere + "'"));
}

// The main camera clears the screen to blue and the preview clears its 32 by 16 target to green.
// Reading both back shows that Render() works on a disabled camera and leaves the screen alone.
TEST_F(RenderScene, ACameraRenderedOnDemandFillsOnlyItsTarget) {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 1, 1};
    Frame();
    Node* pn = MakeNode("Preview");
    auto* preview = pn->AddComponent<Camera>();
    preview->SetEnabled(false);  // drawn only when asked
    preview->targetTexture = std::make_shared<RenderTexture>(32, 16);
    preview->clearFlags = CameraClearFlags::SolidColor;
    preview->backgroundColor = Color{0, 1, 0, 1};
    preview->Render();
    Bitmap target, screen;
    ASSERT_TRUE(rs().ReadPixels(preview->targetTexture.get(), target));
    EXPECT_EQ(target.width, 32);
    EXPECT_EQ(target.height, 16);
    EXPECT_EQ(target.GetPixel(31, 15), (Color{0, 1, 0, 1}));
    // A null target reads the screen, which must still be blue from the frame above.
    ASSERT_TRUE(rs().ReadPixels(nullptr, screen));
    EXPECT_EQ(screen.GetPixel(10, 10), (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace orrin::test

namespace orrin::test {
namespace {

// Low quality: no shadow map at all, and screen views drawn at a share of
// the screen without multisampling. High asks for exactly what it did before
// the setting existed.
TEST_F(RenderScene, TheQualityDecidesShadowsAndTheScreensResolution) {
    Node* sun = MakeNode("Sun");
    sun->SetEulerAngles(Vec3(90, 0, 0));
    sun->AddComponent<Light>();
    Box("Seen", {0, 0, 10}, opaque);
    // A reference, so the changes below reach the render system at the next frame.
    RenderSettings& settings = rs().Settings();
    settings.antiAliasing = 4;
    ASSERT_EQ(settings.quality, RenderQuality::High) << "high is the default";

    Frame();
    EXPECT_TRUE(null().LastShadow().enabled);
    EXPECT_EQ(rs().Stats().casters, 1);
    EXPECT_FLOAT_EQ(null().ResolutionScale(), 1.0f);
    EXPECT_EQ(null().AntiAliasing(), 4);

    // `antiAliasing` keeps its 4 here; Low overrides it without changing it, so going back to High
    // brings 4 back.
    settings.quality = RenderQuality::Low;
    Frame();
    EXPECT_FALSE(null().LastShadow().enabled);
    EXPECT_EQ(rs().Stats().casters, 0);
    EXPECT_FLOAT_EQ(null().ResolutionScale(), settings.lowResolutionScale);
    EXPECT_EQ(null().AntiAliasing(), 0);
    EXPECT_EQ(rs().Stats().drawn, 1) << "everything is still drawn";

    settings.quality = RenderQuality::High;
    Frame();
    EXPECT_TRUE(null().LastShadow().enabled);
    EXPECT_FLOAT_EQ(null().ResolutionScale(), 1.0f);
    EXPECT_EQ(null().AntiAliasing(), 4);
}

// Low clamps the asked share to between 0.25 and 1: -3 gives 0.25 and 2 gives 1. NaN has a case of
// its own because every ordered comparison with it is false, so it could slip through a plain
// clamp; it must give 1.
TEST(RenderQualityScale, StaysWithinWhatAStretchedPictureCanShow) {
    RenderSettings s;
    EXPECT_FLOAT_EQ(s.ResolutionScale(), 1.0f);
    s.quality = RenderQuality::Low;
    // The first entry spells out std::pair so that the list's type can be deduced; the bare braces
    // after it cannot supply it.
    for (auto [asked, used] : {std::pair{0.625f, 0.625f}, {0.5f, 0.5f}, {0.0f, 0.25f}, {-3.0f, 0.25f},
                               {2.0f, 1.0f}, {std::nanf(""), 1.0f}}) {
        s.lowResolutionScale = asked;
        EXPECT_FLOAT_EQ(s.ResolutionScale(), used) << asked;
    }
}

}  // namespace
}  // namespace orrin::test
