/*
 * Checks how a canvas turns UI units into screen pixels. With the default match of 0 the 1080
 * units of reference width fill the screen, and a match of 1 fits the 1920 units of height
 * instead. The first suite sets the screen before it makes the canvas and calls Refresh() itself,
 * because it changes the match afterwards. The second changes the screen under a finished canvas
 * and leaves the refit to the next frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITest.h"

namespace orrin {
namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    float match;
    float scale;
};

class CanvasScaleTest : public test::UITest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaleTest, ReferenceResolutionFitsTheScreen) {
    const ScreenCase& c = GetParam();
    Application::SetScreen(c.width, c.height, 420);
    Canvas* canvas = MakeCanvas();
    canvas->matchWidthOrHeight = c.match;
    canvas->Refresh();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    // Whatever the scale, the canvas covers the screen in pixels.
    const Rect screen = canvas->GetRectTransform()->WorldRect();
    EXPECT_NEAR(screen.x, 0, 1e-3f);
    EXPECT_NEAR(screen.y, 0, 1e-3f);
    EXPECT_NEAR(screen.width, c.width, 1e-2f);
    EXPECT_NEAR(screen.height, c.height, 1e-2f);
}

// The blend case has a width ratio of 1 and a height ratio of 2340 / 1920 = 1.21875. Halfway in
// log space is its square root, about 1.1040, while a linear blend would give 1.1094, which the
// 1e-4 tolerance rejects.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScreenCase{"Reference", 1080, 1920, 0, 1},
                                           ScreenCase{"HalfSize", 540, 960, 0, 0.5f},
                                           ScreenCase{"QuadHd", 1440, 2560, 0, 1440.0f / 1080},
                                           ScreenCase{"TallPhoneFitsWidth", 1080, 2340, 0, 1},
                                           ScreenCase{"TallPhoneFitsHeight", 1080, 2340, 1, 2340.0f / 1920},
                                           ScreenCase{"HalfWayBlendsInLogSpace", 1080, 2340, 0.5f,
                                                      std::sqrt(2340.0f / 1920)}),
                         [](const auto& info) { return std::string(info.param.name); });

class CanvasTest : public test::UITest {};

TEST_F(CanvasTest, CanvasRefitsOnTheNextFrameAfterTheScreenChanges) {
    Canvas* canvas = MakeCanvas();
    RectTransform* corner = Widget("Corner", canvas->GetNode(), {0, 0}, {100, 100});
    // Anchors and pivot both sit at the upper right, so the 100 unit square ends at (1080, 1920)
    // and starts at (980, 1820). At half scale the same square starts at (490, 910) and is 50
    // pixels wide.
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({0, 0});
    EXPECT_EQ(corner->WorldRect(), Rect(980, 1820, 100, 100));
    Application::SetScreen(540, 960, 160);
    Frame();
    EXPECT_EQ(canvas->GetRectTransform()->GetRect().Size(), Vec2(1080, 1920)) << "same UI units, half the pixels";
    EXPECT_EQ(corner->WorldRect(), Rect(490, 910, 50, 50));
}

}  // namespace
}  // namespace orrin
