/*
 * Runs the debug GUI pass in a window and checks what it draws, which clicks it keeps from the
 * game, and how it stops and restarts with the window. Panel issues its label and button anew in
 * each GUI pass and counts clicks, while the driver's event handler records what reaches the game;
 * the two together show who got a press. The pass has to be attached to an open driver before it
 * draws, and the headless test covers the refusal.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "GlTestScene.h"
#include "Render/ImGuiPass.h"

namespace orrin::test {
namespace {

// Draws a panel every GUI pass, as the game's debug panel does: a label at
// the top and one button, counting the frames it reported a click.
class Panel : public Behaviour {
public:
    // The early return makes guiFrames count just the passes in which drawing was possible.
    // Button() both draws and reports the click, so it has to be called every frame for a click to
    // be noticed.
    void OnGui() override {
        ImGuiPass* pass = Engine::Get().FindSystem<ImGuiPass>();
        if (!pass || !pass->InFrame()) return;
        ++guiFrames;
        pass->Label(0, 0, 540, 40, 38, Color{1, 1, 0, 1}, "16.7 ms (60 fps)");
        if (pass->Button(box[0], box[1], box[2], box[3], 50, "Next")) ++clicks;
    }
    // Left, top, width and height, measured from the window's top-left. It covers x 390 to 540 and
    // y 890 to 960, so the middle is (465, 925), where the click test presses.
    float box[4] = {390, 890, 150, 70};
    int guiFrames = 0;
    int clicks = 0;
};

class ImGuiPassTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so this one
        // has to stop by itself before it uses the window.
        if (IsSkipped() || HasFatalFailure()) return;
        auto* cam = MakeNode("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color{0.3f, 0.3f, 0.3f, 1};
        panel = MakeNode("Panel")->AddComponent<Panel>();
        // Records what the pass lets through; an event kept by the GUI leaves no entry.
        driver.SetEventHandler([this](const SDL_Event& e) { gameEvents.push_back(e.type); });
        ASSERT_TRUE(ImGuiPass::Get().Attach(driver));
    }
    // Frames as the window runs them: events first, then the tick.
    void WindowFrames(int n) {
        for (int i = 0; i < n; ++i) driver.RunFrame();
    }
    // Queues a mouse event, which is handled in the next WindowFrames(). SDL copies it, so the
    // local may go out of scope. Any type but motion is filled in as a left button event, since
    // both share the SDL_Event union.
    void Push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    int Count(Uint32 type) const {
        return static_cast<int>(std::count(gameEvents.begin(), gameEvents.end(), type));
    }

    Panel* panel = nullptr;
    std::vector<Uint32> gameEvents;
};

TEST_F(ImGuiPassTest, DrawsTheLabelAndButtonOverTheFrame) {
    Frames(4);
    EXPECT_GE(ImGuiPass::Get().FramesDrawn(), 3);
    EXPECT_EQ(panel->guiFrames, 4);
    ASSERT_TRUE(RenderSystem::Get().CaptureToPng(ShotPath("imgui-panel")));
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    // Yellow letters along the top-left.
    int yellow = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            if (ColourNear(img.GetPixel(x, y), Color{1, 1, 0, 1}, 0.15f)) ++yellow;
    EXPECT_GT(yellow, 100);
    // The button's dark face in the lower-right corner, where the background was grey.
    const Color face = img.GetPixel(400, 900);
    // The sample lies 10 pixels in from the button's top-left corner. The grey background has a
    // luma of 0.3, so a value under 0.25 means that something darker was drawn there.
    EXPECT_LT(Luma(face), 0.25f);
    EXPECT_GT(face.b, face.r);
    EXPECT_TRUE(ColourNear(img.GetPixel(300, 900), Color{0.3f, 0.3f, 0.3f, 1}, 0.03f)) << "nothing beside it";
}

TEST_F(ImGuiPassTest, APressOnAButtonClicksItAndStaysFromTheGame) {
    WindowFrames(3);
    // Moves the real cursor too, so that SDL's own mouse position agrees with the pushed event.
    SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), 465, 925);
    Push(SDL_MOUSEMOTION, 465, 925);
    // ImGui works out what is under the mouse as it runs frames, so the hover has to settle before
    // the press for the pass to claim it.
    WindowFrames(3);
    Push(SDL_MOUSEBUTTONDOWN, 465, 925);
    WindowFrames(2);
    Push(SDL_MOUSEBUTTONUP, 465, 925);
    WindowFrames(3);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(Count(SDL_MOUSEBUTTONDOWN), 0) << "the press belonged to the panel";
    EXPECT_EQ(Count(SDL_MOUSEBUTTONUP), 0);

    // Away from the panel the game has the pointer.
    SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), 100, 500);
    Push(SDL_MOUSEMOTION, 100, 500);
    WindowFrames(3);
    Push(SDL_MOUSEBUTTONDOWN, 100, 500);
    Push(SDL_MOUSEBUTTONUP, 100, 500);
    WindowFrames(3);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(Count(SDL_MOUSEBUTTONDOWN), 1);
    EXPECT_EQ(Count(SDL_MOUSEBUTTONUP), 1);
}

TEST_F(ImGuiPassTest, ClosingTheWindowStopsThePassAndItStartsOnTheNextOne) {
    Frames(2);
    driver.Close();
    EXPECT_FALSE(ImGuiPass::Get().IsAttached());
    EXPECT_FALSE(ImGuiPass::Get().InFrame());
    ASSERT_TRUE(driver.Open(*engine, options));
    ASSERT_TRUE(ImGuiPass::Get().Attach(driver));
    // Read after the second Attach, so only frames in the new window can raise it.
    const int before = ImGuiPass::Get().FramesDrawn();
    Frames(3);
    EXPECT_GT(ImGuiPass::Get().FramesDrawn(), before);
}

// Needs no GL window, so it uses the plain headless fixture.
class ImGuiPassHeadless : public HeadlessTest {};

TEST_F(ImGuiPassHeadless, WithoutAWindowItSaysSoAndDrawsNothing) {
    WindowDriver closed;
    EXPECT_FALSE(ImGuiPass::Get().Attach(closed));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("Debug panel"));
    EXPECT_FALSE(ImGuiPass::Get().InFrame());
    // No frame is open here: Label has to do nothing and Button has to answer false.
    ImGuiPass::Get().Label(0, 0, 10, 10, 10, Color{1, 1, 1, 1}, "nothing");
    EXPECT_FALSE(ImGuiPass::Get().Button(0, 0, 10, 10, 10, "nothing"));
}

}  // namespace
}  // namespace orrin::test
