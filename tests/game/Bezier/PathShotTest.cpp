// The extruded pieces on screen: the path showcase yard drawn by the OpenGL
// renderer in a portrait window on a private Xvfb. The picture is written to
// render-shots/path_showcase.png in the test's working folder.
#include <gtest/gtest.h>

#include <set>

#include "ExtrudeMeshAlongBezierTool/Scripts/PathObject.h"
#include "GameTypes.h"
#include "Render/Light.h"
#include "Render/RenderSettings.h"
#include "Scene/SceneFile.h"
#include "engine/Render/GlTestScene.h"

namespace orrin::test {
namespace {

class PathShot : public GlTest {
protected:
    PathShot() { RegisterAllTypes(TypeRegistry::Global()); }

    void Build() {
        RenderSettings& rs = RenderSettings::Get();
        rs.fog = true;
        rs.fogStartDistance = 25;
        rs.fogEndDistance = 70;
        rs.fogColor = Color{0.72f, 0.84f, 0.93f, 1};
        Node* camNode = MakeNode("Main Camera");
        camNode->SetPosition(Vec3(0, 11, -18));
        camNode->LookAt(Vec3(0, 0, 3));
        cam = camNode->AddComponent<Camera>();
        Node* sun = MakeNode("Sun");
        sun->SetEulerAngles(Vec3(50, -30, 0));
        sun->AddComponent<Light>();
        auto yard = Resources::Load<NodeTemplate>("Paths/Showcase");
        ASSERT_TRUE(yard);
        root = Instantiate(*yard);
        ASSERT_NE(root, nullptr);
    }
    Color Pixel(const Bitmap& img, const Vec3& world) const { return At(img, cam->WorldToScreenPoint(world)); }
    // Pixels that differ between two pictures of the same size.
    static int Changed(const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i + 2 < a.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        return n;
    }

    Camera* cam = nullptr;
    Node* root = nullptr;
};

TEST_F(PathShot, YardShowsTheRoadKerbsFenceWallAndHose) {
    Build();
    Frame();
    const std::string path = ShotPath("path_showcase");
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(path));
    auto shot = Bitmap::Load(path);
    ASSERT_TRUE(shot.has_value());

    std::set<uint32_t> colours;
    for (size_t i = 0; i < shot->rgba.size(); i += 4 * 97)
        colours.insert(shot->rgba[i] << 16 | shot->rgba[i + 1] << 8 | shot->rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);

    // The dashed centre line is painted on the road's first metres, beside grey asphalt.
    const Color dash = Pixel(*shot, Vec3(0, 0.03f, -5));
    const Color asphalt = Pixel(*shot, Vec3(1.5f, 0.03f, -5));
    EXPECT_GT(Luma(dash), Luma(asphalt) + 0.25f) << "dash " << Luma(dash) << " asphalt " << Luma(asphalt);
    // The right kerb starts with a red stone.
    const Color kerb = Pixel(*shot, Vec3(3.2f, 0.18f, -5.75f));
    EXPECT_GT(kerb.r, kerb.g + 0.15f) << kerb.r << ", " << kerb.g << ", " << kerb.b;

    // Each piece covers its share of the picture: hiding it changes the pixels.
    for (const char* name : {"Road", "KerbLeft", "Fence", "GardenWall", "Hose"}) {
        Node* piece = root->Find(name);
        ASSERT_NE(piece, nullptr) << name;
        piece->SetActive(false);
        Frame();
        Bitmap without;
        ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, without));
        EXPECT_GT(Changed(*shot, without), 300) << name;
        piece->SetActive(true);
    }
}

}  // namespace
}  // namespace orrin::test
