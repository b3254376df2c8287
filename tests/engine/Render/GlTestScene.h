#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "Core/Application.h"
#include "Render/Camera.h"
#include "Render/Bitmap.h"
#include "Render/Material.h"
#include "Render/MeshFilter.h"
#include "Render/MeshRenderer.h"
#include "Render/Primitives.h"
#include "Render/RenderSystem.h"
#include "Render/WindowDriver.h"
#include "XvfbDisplay.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {

// A headless-fixture engine with a real window and OpenGL context on a
// private Xvfb. Frames are ticked by the test's manual clock; what they draw
// is read back from the screen target.
class GlTest : public HeadlessTest {
protected:
    void SetUp() override {
        auto& display = XvfbDisplay::Shared();
        if (!display.Ready()) GTEST_SKIP() << display.Why();
        ASSERT_TRUE(driver.Open(*engine, options)) << "no window or no OpenGL 3.3 context on the virtual display";
        ASSERT_TRUE(RenderSystem::Get().IsGpu());
    }
    void TearDown() override { driver.Close(); }

    // Screenshots go to the build folder, next to the test program's working directory.
    static std::string ShotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::current_path() / "render-shots";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }

    Node* Shape(const std::string& name, PrimitiveType type, const Vec3& pos, const Vec3& scale,
                std::shared_ptr<Material> mat) {
        Node* n = MakeNode(name);
        n->SetPosition(pos);
        n->SetLocalScale(scale);
        n->AddComponent<MeshFilter>()->mesh = Primitives::Shared(type);
        n->AddComponent<MeshRenderer>()->material = std::move(mat);
        return n;
    }
    static std::shared_ptr<Material> Colour(Color c, bool lit = true) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->lit = lit;
        return m;
    }
    // A pixel by screen coordinates (from the bottom-left, as cameras give them).
    static Color At(const Bitmap& img, const Vec3& screen) {
        return img.GetPixel(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
    }

    WindowDriver::Options options;
    WindowDriver driver;
};

inline ::testing::AssertionResult ColourNear(Color actual, Color expected, float tolerance) {
    const float d = std::max({std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g),
                              std::fabs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not within " << tolerance << " of (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ")";
}

inline float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace orrin::test
