/*
 * Runs the debug panel in a real window on a private display and checks it from outside: by the
 * pixels it draws and by what mouse clicks do to the profile's level number. SetUp opens the
 * window before installing the panel, because the installation needs an open one, and the last
 * test shows that it is refused otherwise. The current DebugGui is global, so TearDown clears it
 * for the tests that follow.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>

#include "Core/Application.h"
#include "Core/World.h"
#include "Manager/DebugGui.h"
#include "Manager/GameDebug.h"
#include "Manager/ImGuiDebugGui.h"
#include "Manager/Profile.h"
#include "Render/Bitmap.h"
#include "Render/Camera.h"
#include "Render/RenderSystem.h"
#include "Render/WindowDriver.h"
#include "XvfbDisplay.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

// `firefighter --debug`: the panel installed on a 540 × 960 window.
class DebugPanelTest : public GameTest {
protected:
    // A skip or failed assertion returns from here but TearDown still runs, so the window may be
    // closed without having been opened. The light grey background is what the pixel checks tell
    // the panel's dark parts from.
    void SetUp() override {
        auto& display = XvfbDisplay::Shared();
        if (!display.Ready()) GTEST_SKIP() << display.Why();
        ASSERT_TRUE(window.Open(*engine));
        auto* cam = MakeNode("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color{0.8f, 0.8f, 0.8f, 1};
        ASSERT_TRUE(ImGuiDebugGui::Install(*engine, window));
    }
    void TearDown() override {
        window.Close();
        DebugGui::SetCurrent(nullptr);
    }
    // Takes window pixels counted from the top left. The pointer is moved and a motion event is
    // pushed too, so the polled position and the event agree; the frames after it let the panel
    // notice the pointer before the press.
    void Click(int x, int y) {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        SDL_WarpMouseInWindow(w, x, y);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(w);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        window.Run(3);
        // Press and release get their own frames, since a button reacts to a release that follows
        // a press it has already seen.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event b{};
            b.type = type;
            b.button.windowID = SDL_GetWindowID(w);
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
            window.Run(2);
        }
    }

    WindowDriver window;
};

TEST_F(DebugPanelTest, ShowsTheFrameTimeAndTheLevelButtons) {
    const GameDebug* panel = world().FindFirstObjectOf<GameDebug>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->debug);
    ASSERT_NE(DebugGui::Current(), nullptr);
    Frames(5);
    const auto dir = std::filesystem::current_path() / "render-shots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng((dir / "debug-panel.png").string()));
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    // The label: dark blue letters in the top 2 % of the screen (19 pixels).
    int blue = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 270; ++x) {
            const Color c = img.GetPixel(x, y);
            // The grey background has 0.8 in red and green, so it fails these limits and only the
            // label's letters are counted.
            if (c.b > 0.3f && c.r < 0.25f && c.g < 0.25f) ++blue;
        }
    EXPECT_GT(blue, 40);
    // "Next" in the lower-right corner, "Prev" in the lower-left, 150 × 70 each, dark on the grey.
    EXPECT_LT(img.GetPixel(400, 900).r, 0.4f);
    EXPECT_LT(img.GetPixel(140, 900).r, 0.4f);
    // On a 540 × 960 screen the buttons cover x 0 to 150 and 390 to 540, from y 890 down. The two
    // samples above lie 10 pixels inside their inner edges; this one lies midway between them and
    // must show the background.
    EXPECT_GT(img.GetPixel(270, 900).r, 0.7f);
}

TEST_F(DebugPanelTest, ClickingNextInTheWindowMovesToTheNextLevel) {
    Profile::Instance()->SetLevelNumber(4);
    window.Run(3);
    // The middle of "Next": 390 + 75 across and 890 + 35 down. "Prev" has its middle at 75 on the
    // same row.
    Click(465, 925);
    EXPECT_EQ(Profile::Instance()->LevelNumber(), 5);
    Click(75, 925);
    EXPECT_EQ(Profile::Instance()->LevelNumber(), 4);
}

class DebugPanelHeadless : public GameTest {};

// The driver is never opened, so this needs no display. A refused installation must leave neither
// a current gui nor a GameDebug object behind.
TEST_F(DebugPanelHeadless, WithoutAWindowThereIsNoPanel) {
    WindowDriver closed;
    EXPECT_FALSE(ImGuiDebugGui::Install(*engine, closed));
    EXPECT_EQ(DebugGui::Current(), nullptr);
    EXPECT_EQ(world().FindFirstObjectOf<GameDebug>(), nullptr);
}

}  // namespace
}  // namespace orrin::test
