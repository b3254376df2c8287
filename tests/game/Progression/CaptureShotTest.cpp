// Pictures drawn by OpenGL on a private Xvfb (skipped without one): the
// capture scenes write one preview per skin and per arena, and the shop's
// preview camera draws the equipped skin into its render texture. Pictures
// go to render-shots/ in the test's working folder; with FF_WRITE_PREVIEWS=1
// the captures are written into the resources as the game ships them.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "GameTypes.h"
#include "Render/RenderTexture.h"
#include "Scene/SceneManager.h"
#include "UI/Button.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/CaptureSkin.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Shop/ShopScene.h"
#include "engine/Render/GlTestScene.h"

namespace orrin::test {
namespace {

namespace fs = std::filesystem;

// Share of pixels that are not the background, and how many colours they hold.
void Measure(const Bitmap& img, Color background, float& coverage, size_t& colours) {
    std::set<uint32_t> seen;
    int covered = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.GetPixel(x, y);
            if (!ColourNear(c, background, 0.02f) || std::abs(c.a - background.a) > 0.02f) {
                ++covered;
                seen.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
            }
        }
    coverage = float(covered) / float(img.width * img.height);
    colours = seen.size();
}

void ExpectPictures(const std::string& folder, const std::vector<std::string>& ids, Color background,
                    float minCoverage) {
    std::vector<std::vector<uint8_t>> pictures;
    for (const std::string& id : ids) {
        auto img = Bitmap::Load(folder + "/" + id + ".png");
        ASSERT_TRUE(img.has_value()) << id;
        EXPECT_EQ(img->width, 512);
        EXPECT_EQ(img->height, 512);
        float coverage = 0;
        size_t colours = 0;
        Measure(*img, background, coverage, colours);
        EXPECT_GT(coverage, minCoverage) << id << " is blank";
        EXPECT_GT(colours, 20u) << id;
        for (const auto& other : pictures) EXPECT_NE(other, img->rgba) << id << " looks like an earlier one";
        pictures.push_back(img->rgba);
    }
}

class CaptureShot : public GlTest {
protected:
    CaptureShot() { RegisterAllTypes(TypeRegistry::Global()); }

    static bool WriteIntoResources() {
        const char* v = std::getenv("FF_WRITE_PREVIEWS");
        return v && std::string(v) == "1";
    }

    // Runs a capture scene to its end; returns the folder the pictures went to.
    std::string Capture(const std::string& scene) {
        engine->Scenes().Load(scene);
        Frame();
        CaptureSkin* tool = World::Get().FindFirstObjectOf<CaptureSkin>();
        EXPECT_NE(tool, nullptr);
        if (!tool) return "";
        const std::string savePath = tool->savePath;
        const std::string resources = Application::DataPath();
        std::string root = resources;
        if (!WriteIntoResources()) {
            // Everything the scene needs is loaded by now.
            root = (fs::current_path() / "render-shots" / ("captures-" + scene)).string();
            fs::remove_all(root);
            fs::create_directories(root);
            Application::SetDataPath(root);
        }
        for (int i = 0; i < 60 * 60 && !tool->Done(); ++i) Frame();
        Application::SetDataPath(resources);
        EXPECT_TRUE(tool->Done());
        return root + "/" + savePath;
    }
};

TEST_F(CaptureShot, TheSkinCaptureWritesOnePictureOfEachSkin) {
    const std::vector<std::string> ids = OutfitItem::Instance()->Define()->list;
    const std::string folder = Capture("CaptureSkins");
    ExpectPictures(folder, ids, Color{0, 0, 0, 0}, 0.04f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(CaptureShot, TheArenaCaptureWritesOnePictureOfEachArena) {
    const std::vector<std::string> ids = ArenaItem::Instance()->Define()->list;
    const std::string folder = Capture("CaptureArenas");
    ExpectPictures(folder, ids, Color{0.62f, 0.83f, 0.94f, 1}, 0.3f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(CaptureShot, TheShopDrawsTheEquippedSkinIntoItsPreviewTexture) {
    OutfitItem::Instance()->Unlock("Royal", true);
    engine->Scenes().Load("Shop");
    Frames(3);
    ShopScene* shop = World::Get().FindFirstObjectOf<ShopScene>();
    ASSERT_NE(shop, nullptr);
    Camera* preview = shop->previewTransform->GetParent()->Find("PreviewCamera")->GetComponent<Camera>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->targetTexture);
    Bitmap picture;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(preview->targetTexture.get(), picture));
    ASSERT_TRUE(picture.SavePng(ShotPath("shop_preview_royal")));
    float coverage = 0;
    size_t colours = 0;
    Measure(picture, Color{0, 0, 0, 0}, coverage, colours);
    EXPECT_GT(coverage, 0.04f) << "the equipped skin is in the picture";

    // Another skin equipped from its tile (the first: Classic): another picture.
    Node* tile = World::Get().FindNode("Shop")->Find("Scroll/Content/Page1/Tile1");
    ASSERT_NE(tile, nullptr);
    tile->GetComponent<Button>()->Press();
    EXPECT_EQ(OutfitItem::Instance()->Current(), "Classic");
    // The preview shows the new skin within a few frames (on a busy
    // machine the driver may hand back the texture a frame or two late).
    Bitmap classic;
    int waited = 0;
    do {
        Frames(2);
        waited += 2;
        ASSERT_TRUE(RenderSystem::Get().ReadPixels(preview->targetTexture.get(), classic));
    } while (classic.rgba == picture.rgba && waited < 30);
    ASSERT_TRUE(classic.SavePng(ShotPath("shop_preview_classic")));
    EXPECT_NE(classic.rgba, picture.rgba) << "after " << waited << " frames";
}

#ifdef FF_EXE
// The command line the content is made with: the executable under the
// private display writes every skin's and arena's picture.
TEST(CaptureCommand, FirefighterCaptureSkinsWritesOnePicturePerSkinAndArenaNoneBlank) {
    auto& display = XvfbDisplay::Shared();
    if (!display.Ready()) GTEST_SKIP() << display.Why();
    TempDir out;
    // Mesa and SDL keep blocks for the process's life; the game's own leaks
    // are the in-process tests' business.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(FF_EXE) +
                                " --capture-skins --arenas --out " + out.Path() + " > " + out.Path() +
                                "/list.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Resources::ReadText(out.Path() + "/list.txt").value_or("");
    const std::string list = Resources::ReadText(out.Path() + "/list.txt").value_or("");
    auto ids = [](const char* kind) {
        auto j =
            Json::parse(Resources::ReadText(Application::DataPath() + "/" + kind + ".json").value_or("{}"));
        return j.value("list", std::vector<std::string>{});
    };
    const auto skins = ids("OutfitItem"), arenas = ids("ArenaItem");
    ASSERT_GE(skins.size(), 9u);
    for (const std::string& id : skins)
        EXPECT_NE(list.find("/Skins/Preview/" + id + ".png"), std::string::npos) << id;
    ExpectPictures(out.Path() + "/Skins/Preview", skins, Color{0, 0, 0, 0}, 0.04f);
    ExpectPictures(out.Path() + "/Arenas/Preview", arenas, Color{0.62f, 0.83f, 0.94f, 1}, 0.3f);
}
#endif

}  // namespace
}  // namespace orrin::test
