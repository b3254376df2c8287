/*
 * Opens a real SDL window with OpenGL and steps it one RunFrame() at a time, to check how window
 * events, signals, the clock and the frame cap reach the engine. The fixture adds a component that
 * records pauses, updates and quits, and a camera that clears to a known colour. Events are pushed
 * into SDL's own queue and take effect at the next RunFrame(). The last test does without the
 * fixture and tries to open a window on a display that cannot be reached.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include "GlTestScene.h"

namespace orrin::test {
namespace {

int quitsSeen = 0;  // outlives the watcher, which quitting destroys

struct Watcher : Behaviour {
    std::vector<bool> pauses;
    int updates = 0;
    void OnPause(bool paused) override { pauses.push_back(paused); }
    void OnQuit() override { ++quitsSeen; }
    void OnUpdate() override { ++updates; }
};

class Window : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or fatal failure in the base only returns from that function, so without this
        // check the scene would be built with no window behind it.
        if (IsSkipped() || HasFatalFailure()) return;
        quitsSeen = 0;
        watcher = MakeNode("Watcher")->AddComponent<Watcher>();
        Camera* cam = MakeNode("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color{0.2f, 0.4f, 0.6f, 1};
    }
    // SDL copies the event into its queue, so a local is enough.
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
    // Not to be read after a quit, which destroys it.
    Watcher* watcher = nullptr;
};

TEST_F(Window, OpensInPortraitAndTellsTheApplicationItsScreen) {
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(driver.Width(), 540);
    EXPECT_EQ(driver.Height(), 960);
    EXPECT_EQ(Application::ScreenWidth(), 540);
    EXPECT_EQ(Application::ScreenHeight(), 960);
    EXPECT_FALSE(Application::IsHeadless());
    EXPECT_STREQ(RenderSystem::Get().Backend().Name(), "OpenGL");
    ASSERT_TRUE(driver.RunFrame());
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    EXPECT_TRUE(ColourNear(img.GetPixel(10, 10), Color{0.2f, 0.4f, 0.6f, 1}, 0.01f));
    // Closing must undo what opening set, so nothing drawn later goes to a GL context that is
    // gone.
    driver.Close();
    EXPECT_FALSE(driver.IsOpen());
    EXPECT_TRUE(Application::IsHeadless());
    EXPECT_FALSE(RenderSystem::Get().IsGpu());
}

TEST_F(Window, TicksOnTheRealClockAndHandsEveryEventOn) {
    std::vector<Uint32> seen;
    driver.SetEventHandler([&](const SDL_Event& e) { seen.push_back(e.type); });
    // Sets the clock's starting point, so the sleep below falls into the next frame's delta.
    ASSERT_TRUE(driver.RunFrame());
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int64_t frames = Time::frameCount;
    ASSERT_TRUE(driver.RunFrame());
    EXPECT_EQ(Time::frameCount, frames + 1);
    // The 60 ms sleep must show up as real time; the lower bound leaves 5 ms of slack and the
    // upper one leaves room for a busy machine.
    EXPECT_GE(Time::unscaledDeltaTime, 0.055f);
    EXPECT_LT(Time::unscaledDeltaTime, 0.34f);
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_USEREVENT)), seen.end());
    EXPECT_GE(watcher->updates, 2);
}

TEST_F(Window, MinimisedOrHiddenPausesAndRestoredResumes) {
    ASSERT_TRUE(driver.RunFrame());
    // The second round also shows that the driver can pause again after a resume.
    for (Uint8 away : {static_cast<Uint8>(SDL_WINDOWEVENT_MINIMIZED), static_cast<Uint8>(SDL_WINDOWEVENT_HIDDEN)}) {
        watcher->pauses.clear();
        Push(away);
        ASSERT_TRUE(driver.RunFrame());
        EXPECT_TRUE(Application::IsPaused());
        const int updates = watcher->updates;
        const int64_t frames = Time::frameCount;
        // If this time were counted, the delta checked below would be at least 0.25 s instead of
        // under 0.1.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_TRUE(driver.RunFrame());
        EXPECT_EQ(Time::frameCount, frames) << "no frames while away";
        Push(SDL_WINDOWEVENT_RESTORED);
        ASSERT_TRUE(driver.RunFrame());
        EXPECT_FALSE(Application::IsPaused());
        EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
        // One update for the one frame after the return; missed frames are not made up.
        EXPECT_EQ(watcher->updates, updates + 1);
        EXPECT_LT(Time::unscaledDeltaTime, 0.1f) << "the time away is not a frame";
    }
}

TEST_F(Window, ClosingTheWindowQuits) {
    ASSERT_TRUE(driver.RunFrame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(driver.RunFrame());
    EXPECT_EQ(quitsSeen, 1);
    EXPECT_TRUE(engine->HasQuit());
    // A further call after the quit must return false again without sending OnQuit() twice.
    EXPECT_FALSE(driver.RunFrame());
    EXPECT_EQ(quitsSeen, 1);
}

TEST_F(Window, SigtermQuitsAndTheOldHandlerComesBack) {
    ASSERT_TRUE(driver.RunFrame());
    // raise() returns only after the handler has run, so the flag can be checked at once. The quit
    // is then expected from the next RunFrame().
    std::raise(SIGTERM);
    EXPECT_TRUE(WindowDriver::QuitSignalled());
    EXPECT_FALSE(driver.RunFrame());
    EXPECT_EQ(quitsSeen, 1);
    EXPECT_TRUE(engine->HasQuit());
    driver.Close();
    struct sigaction now {};
    // With a null new action, sigaction() only reads the handler now in place.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(Window, ResizingAndFullScreenReachTheScreenSizeAndTheCaptures) {
    ASSERT_TRUE(driver.RunFrame());
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 600, 800);
    // The new size can take several frames to arrive from the X server, so this waits up to 50
    // rounds of at least 10 ms each.
    for (int i = 0; i < 50 && Application::ScreenWidth() != 600; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(driver.RunFrame());
    }
    EXPECT_EQ(Application::ScreenWidth(), 600);
    EXPECT_EQ(Application::ScreenHeight(), 800);
    // Draws once more at the new size before the picture is read.
    ASSERT_TRUE(driver.RunFrame());
    Bitmap img;
    ASSERT_TRUE(RenderSystem::Get().ReadPixels(nullptr, img));
    EXPECT_EQ(img.width, 600);
    EXPECT_EQ(img.height, 800);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&f11);
    ASSERT_TRUE(driver.RunFrame());
    EXPECT_TRUE(driver.IsFullscreen());
    for (int i = 0; i < 50 && Application::ScreenWidth() != 1280; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(driver.RunFrame());
    }
    EXPECT_EQ(Application::ScreenWidth(), 1280);  // the whole virtual display
    // The same key press switches back; the queue took a copy, so the event can be pushed again.
    SDL_PushEvent(&f11);
    ASSERT_TRUE(driver.RunFrame());
    EXPECT_FALSE(driver.IsFullscreen());
}

TEST_F(Window, TheTargetFrameRateCapsTheLoop) {
    Application::SetTargetFrameRate(20);
    ASSERT_TRUE(driver.RunFrame());
    // Timing starts after one capped frame. Six more at 20 a second take 6 * 0.05 = 0.3 s, and the
    // check allows 10 ms less for timer slack.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(driver.RunFrame());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The rate is set through a static call and outlives this test, so it is put back.
    Application::SetTargetFrameRate(-1);
    EXPECT_GE(took, 6 * 0.05 - 0.01);
}

// No display at all: one line, nothing left open, the null back end stays.
TEST(WindowWithoutDisplay, FailsInOneLineAndLeavesNothingOpen) {
    const char* old = std::getenv("DISPLAY");
    // setenv() may invalidate the pointer from getenv(), so the text is copied; `old` later serves
    // only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":4093", 1);
    Application::SetHeadless(true);
    {
        // The scope destroys the driver, the log and the engine, in that order, before $DISPLAY is
        // put back.
        Engine engine;
        LogCapture log;
        WindowDriver driver;
        EXPECT_FALSE(driver.Open(engine));
        EXPECT_FALSE(driver.IsOpen());
        EXPECT_FALSE(driver.RunFrame());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsSubstring("No window"));
        EXPECT_TRUE(Application::IsHeadless());
        EXPECT_FALSE(engine.GetSystem<RenderSystem>().IsGpu());
    }
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
}  // namespace orrin::test
