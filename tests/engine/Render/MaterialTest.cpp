/*
 * Checks materials along their whole life: their defaults, loading from JSON with a picture, use
 * by name in scene files, and the private copy a renderer can make. Apart from the defaults, the
 * tests share a fixture that points the data path at a folder of their own and empties the
 * resource cache on both sides of each test. The loading tests write their assets first, then load
 * them by path without extension, and check a failure both by what comes back and by the number
 * and wording of the logged messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Application.h"
#include "Render/Material.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/RenderTexture.h"
#include "Render/RenderTypes.h"
#include "Render/Camera.h"
#include "Render/Texture.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {
namespace {

TEST(MaterialDefaults, AreAnOpaqueLitWhiteSurfaceWithAnUnmovedTexture) {
    Material m;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(m.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(m.mainTexture, nullptr);
    EXPECT_EQ(m.mainTextureOffset, Vec2(0, 0));
    EXPECT_EQ(m.mainTextureScale, Vec2(1, 1));
    EXPECT_EQ(m.blend, BlendMode::Opaque);
    EXPECT_FALSE(m.IsTransparent());
    EXPECT_TRUE(m.lit);
    EXPECT_TRUE(m.fog);
    EXPECT_FALSE(m.flatShading);
    EXPECT_FALSE(m.doubleSided);
    EXPECT_EQ(m.depthFade, 0.0f);
    auto missing = Material::Missing();
    EXPECT_EQ(missing->color, (Color{1, 0, 1, 1}));
    // Being unlit, the magenta shows at full strength whatever lights the scene has.
    EXPECT_FALSE(missing->lit);
}

// Resources and files live in a folder of the test's own.
class MaterialFiles : public HeadlessTest {
protected:
    // The cache goes by name, so without clearing it a path loaded by an earlier test could answer
    // in place of this folder's file.
    MaterialFiles() {
        Application::SetDataPath(assets.Path());
        Resources::ClearCache();
    }
    // This body runs before the folder member and the base fixture are destroyed, so cached
    // resources are let go while both still exist.
    ~MaterialFiles() override { Resources::ClearCache(); }
    // An output stream does not create folders, so the parents are made first. The stream is a
    // temporary: it closes at the end of the statement, and the file is complete before the next
    // line loads it.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(assets.Path() + "/" + rel).parent_path());
        std::ofstream(assets.Path() + "/" + rel, std::ios::binary) << text;
    }
    TempDir assets;
};

TEST_F(MaterialFiles, TextureOffsetGoesByTheMainTextureNames) {
    Material m("Water");
    for (const char* name : {"_MainTex", "_MainTexture", "_BaseMap"}) {
        EXPECT_TRUE(m.SetTextureOffset(name, Vec2(0.25f, 0.5f)));
        EXPECT_EQ(m.GetTextureOffset(name), Vec2(0.25f, 0.5f));
    }
    // Asked twice on purpose: both calls are refused, but the count below allows only one warning
    // for the same name. The offset must still be the one set in the loop, not (9, 9).
    EXPECT_FALSE(m.SetTextureOffset("_BumpMap", Vec2(9, 9)));
    EXPECT_FALSE(m.SetTextureOffset("_BumpMap", Vec2(9, 9)));
    EXPECT_EQ(m.mainTextureOffset, Vec2(0.25f, 0.5f));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Material 'Water' has no texture property '_BumpMap'"));
}

TEST_F(MaterialFiles, LoadsFromItsFileWithTexture) {
    Bitmap img(2, 2, Color{0, 1, 0, 1});
    // Only this corner differs, so a picture flipped either way between saving and loading would
    // show green at (0, 0).
    img.SetPixel(0, 0, Color{1, 0, 0, 1});
    std::filesystem::create_directories(assets.Path() + "/Pictures");
    ASSERT_TRUE(img.SavePng(assets.Path() + "/Pictures/grass.png"));
    Write("Materials/Grass.json",
          R"({"color": "#80FF00", "texture": "Pictures/grass", "offset": [0.5, 0], "scale": [4, 4],
              "blend": "Alpha", "flatShading": true, "depthFade": 0.5})");
    auto m = Resources::Load<Material>("Materials/Grass");
    ASSERT_NE(m, nullptr);
    // Hex 80 is 128, so red is 128 / 255, about 0.502 and not exactly one half.
    EXPECT_NEAR(m->color.r, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m->blend, BlendMode::Alpha);
    EXPECT_TRUE(m->flatShading);
    EXPECT_TRUE(m->lit);  // not in the file: default
    EXPECT_EQ(m->mainTextureScale, Vec2(4, 4));
    EXPECT_EQ(m->depthFade, 0.5f);
    ASSERT_NE(m->mainTexture, nullptr);
    EXPECT_EQ(m->mainTexture->Width(), 2);
    EXPECT_EQ(m->mainTexture->Pixels().GetPixel(0, 0), (Color{1, 0, 0, 1}));
    // The texture keeps the name the material file used for it, without the .png ending.
    EXPECT_EQ(m->mainTexture->Path(), "Pictures/grass");
    EXPECT_EQ(m->Path(), "Materials/Grass");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MaterialFiles, BrokenFilesGiveOneErrorAndAVisiblePlaceholder) {
    Write("Pictures/broken.png", "this is not a picture");
    Write("Materials/Bad.json", R"({"blend": "Glow"})");
    Write("Materials/Garbled.json", R"({"color": )");

    auto tex = Resources::Load<Texture>("Pictures/broken");
    // A broken texture yields an object that says it is a placeholder, while the broken materials
    // below all yield the one shared Missing() material.
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(tex->IsPlaceholder());
    EXPECT_EQ(tex->Pixels().GetPixel(0, 0), (Color{1, 0, 1, 1}));  // magenta and black checks
    EXPECT_EQ(tex->Pixels().GetPixel(8, 0), (Color{0, 0, 0, 1}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("Texture 'Pictures/broken' does not decode"));
    Resources::Load<Texture>("Pictures/broken");  // cached: said once
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    EXPECT_EQ(Resources::Load<Material>("Materials/Bad"), Material::Missing());
    EXPECT_TRUE(log.ContainsSubstring("Material 'Materials/Bad': blend: unknown mode 'Glow'"));
    EXPECT_EQ(Resources::Load<Material>("Materials/Garbled"), Material::Missing());
    EXPECT_TRUE(log.ContainsSubstring("Material 'Materials/Garbled' does not parse"));
    // One error for the picture and one for each of the two materials; the repeated texture load
    // added none.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);

    // A picture that is not there at all is simply absent.
    EXPECT_EQ(Resources::Load<Texture>("Pictures/nothing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(MaterialFiles, SceneFilesNameMeshesMaterialsAndRenderTargets) {
    // The scene loader finds components by their type name, so the render types are registered
    // before the load.
    RegisterRenderTypes(TypeRegistry::Global());
    Write("Materials/Red.json", R"({"color": [1, 0, 0, 1], "lit": false})");
    const Json doc = Json::parse(R"({"nodes": [
        {"name": "Box", "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
            {"type": "MeshRenderer", "fields": {"material": "Materials/Red", "castShadows": false}}]},
        {"name": "Eye", "components": [
            {"type": "Camera", "fields": {"fieldOfView": 80, "clearFlags": "SolidColor",
                                          "targetTexture": {"width": 128, "height": 64},
                                          "depthTextureMode": "Depth", "cullingMask": [0, 5]}}]}]})");
    ASSERT_TRUE(SceneFile::Load(doc, "test.json", world().ActiveScene()));
    auto* box = world().FindNode("Box");
    ASSERT_NE(box, nullptr);
    // Six faces with four corners each: corners are not shared between faces, so each face can
    // have its own normals.
    EXPECT_EQ(box->GetComponent<MeshFilter>()->mesh->VertexCount(), 24);
    auto* r = box->GetComponent<MeshRenderer>();
    ASSERT_NE(r->material, nullptr);
    EXPECT_EQ(r->material->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(r->castShadows);
    auto* cam = world().FindNode("Eye")->GetComponent<Camera>();
    EXPECT_EQ(cam->fieldOfView, 80.0f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    ASSERT_NE(cam->targetTexture, nullptr);
    EXPECT_EQ(cam->targetTexture->Width(), 128);
    // The aspect follows the render target, 128 / 64, and not a window.
    EXPECT_EQ(cam->Aspect(), 2.0f);
    EXPECT_EQ(cam->depthTextureMode, DepthTextureMode::Depth);
    // The mask in the file is a list of layer numbers: 0 and 5 are in, 1 is not.
    EXPECT_TRUE(cam->cullingMask.Contains(5));
    EXPECT_FALSE(cam->cullingMask.Contains(1));

    // Saving writes the mesh and the material back as the names they were loaded by, with the
    // components in their file order.
    const Json back = SceneFile::Serialize(box);
    EXPECT_EQ(back["components"][0]["fields"]["mesh"], "Cube");
    EXPECT_EQ(back["components"][1]["fields"]["material"], "Materials/Red");

    const Json bad = Json::parse(R"({"nodes": [{"name": "Eye2", "components": [
        {"type": "Camera", "fields": {"targetTexture": {"width": 0, "height": 64}}}]}]})");
    EXPECT_FALSE(SceneFile::Load(bad, "bad.json", world().ActiveScene()));
    EXPECT_TRUE(log.ContainsSubstring("a render texture needs a width and a height"));
    // The refused scene leaves no half-built node behind.
    EXPECT_EQ(world().FindNode("Eye2"), nullptr);
}

TEST_F(MaterialFiles, InstanceMaterialIsTheRenderersOwnCopy) {
    auto shared = std::make_shared<Material>("Water");
    auto* a = MakeNode("A")->AddComponent<MeshRenderer>();
    auto* b = MakeNode("B")->AddComponent<MeshRenderer>();
    a->material = shared;
    b->material = shared;
    Material* own = a->InstanceMaterial();
    // Only the first call makes a copy; later calls return the same one, so changes to it add up.
    EXPECT_EQ(a->InstanceMaterial(), own);
    own->SetTextureOffset("_MainTexture", Vec2(0.3f, 0));
    // The change stays in A's copy: the shared material, and B which still uses it, do not move.
    EXPECT_EQ(shared->mainTextureOffset, Vec2(0, 0));
    EXPECT_EQ(b->material, shared);
    EXPECT_EQ(own->name, "Water (Instance)");
}

}  // namespace
}  // namespace orrin::test
