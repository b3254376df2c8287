/*
 * Keeps an SDL window and its OpenGL context open and drives an Engine from them. Open acquires
 * things step by step and Teardown releases whichever of them exist, so it serves failed opens as
 * well as Close. Quit requests from window events and signals end up as a flag in Application,
 * which RunFrame checks before and after the tick to call Engine::RunQuit. Application also learns
 * from here the screen size and whether a window exists.
 */
#include "Render/WindowDriver.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Time.h"
#include "Render/RenderSystem.h"
#include "Runtime/Engine.h"

namespace orrin {
namespace {

// Shared by all drivers in the process, and of the type a signal handler may write. It stays set
// after the window closes, until the next successful Open clears it.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

}  // namespace

// A null `window` means closed. Teardown leaves the handler, filters and close guard alone, so
// they can be set before Open and carry over to the next one.
struct WindowDriver::Impl {
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlVideo = false;
    bool fullscreen = false;
    bool paused = false;
    std::function<void(const SDL_Event&)> handler;
    std::vector<std::pair<int, std::function<bool(const SDL_Event&)>>> filters;
    int nextFilter = 1;
    std::function<bool()> closeGuard;
    RealClock clock;
    double lastFrame = -1;
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    bool signalsInstalled = false;

    // Needs an open window. The drawable size is in pixels and can exceed the window's size on a
    // high-density display; when the display reports no DPI, the value already in Application
    // stays.
    void UpdateScreen() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        float dpi = Application::ScreenDpi();
        float ddpi = 0, hdpi = 0, vdpi = 0;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0) dpi = ddpi;
        Application::SetScreen(w, h, dpi);
    }

    void SetPaused(bool on) {
        if (on == paused) return;
        paused = on;
        engine->SetPaused(on);
        // The time spent away is not a frame: the first one back starts fresh.
        if (!on) lastFrame = clock.Now();
    }

    // The driver's own reaction comes before the filters, so a filter can keep a key from the
    // handler but cannot stop F11 or a close.
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                if (!closeGuard || !closeGuard()) Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: SetPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateScreen(); break;
                    case SDL_WINDOWEVENT_CLOSE:
                        if (!closeGuard || !closeGuard()) Application::Quit();
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored, or holding F11 would flip the mode over and over.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen);
                break;
            default: break;
        }
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i].second(e)) return;
        if (handler) handler(e);
    }

    void SetFullscreen(bool on) {
        if (!window || on == fullscreen) return;
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("Could not switch full screen: ") + SDL_GetError());
            return;
        }
        fullscreen = on;
        UpdateScreen();
    }

    void InstallSignals() {
        // Cleared first, or a signal that ended an earlier window would quit this one on its first
        // frame.
        quitSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt);
        sigaction(SIGTERM, &sa, &oldTerm);
        signalsInstalled = true;
    }

    void RestoreSignals() {
        // A failed Open gets here before any handler was saved; restoring then would install the
        // empty oldInt and oldTerm.
        if (!signalsInstalled) return;
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
        signalsInstalled = false;
    }

    // Releases the GPU resources first, then the context, the window and SDL's video. Every step
    // checks what exists, so calls can be repeated, and once the context is gone the engine is not
    // touched again.
    void Teardown() {
        if (engine && context) {
            // GPU resources go while their context is still current.
            if (auto* rs = engine->FindSystem<RenderSystem>()) rs->UseNull();
            engine->SetRendering(false);
        }
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlVideo = false;
        RestoreSignals();
        Application::SetHeadless(true);
    }
};

WindowDriver::WindowDriver() : impl_(std::make_unique<Impl>()) {}
WindowDriver::~WindowDriver() { Close(); }

bool WindowDriver::Open(Engine& engine, const Options& options) {
    Close();
    Impl& d = *impl_;
    d.engine = &engine;
    // Our own handlers below turn SIGINT and SIGTERM into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No window: the display does not open (") + SDL_GetError() + ")");
        return false;
    }
    d.sdlVideo = true;
    // With no display reachable SDL falls back to drivers that show nothing;
    // a game nobody can see is no window at all.
    const char* driverName = SDL_GetCurrentVideoDriver();
    const std::string video = driverName ? driverName : "";
    if (video == "offscreen" || video == "dummy" || video == "evdev") {
        Log::Error("No window: no display to open one on (DISPLAY is not set or does not answer)");
        d.Teardown();
        return false;
    }
    // The attributes must be set before SDL_CreateWindow, which picks the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= SDL_WINDOW_SHOWN;
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!d.window) {
        Log::Error(std::string("No window: ") + SDL_GetError());
        d.Teardown();
        return false;
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        Log::Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
        d.Teardown();
        return false;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    // Needs the context made current above. GetSystem creates the render system if there is none
    // yet, while Teardown and RunFrame use FindSystem, which does not.
    if (!engine.GetSystem<RenderSystem>().UseOpenGL()) {
        d.Teardown();
        return false;
    }
    d.fullscreen = options.fullscreen;
    d.paused = false;
    d.UpdateScreen();
    // Installed after the last step that can fail, so a failed Open leaves the process's handlers
    // alone.
    d.InstallSignals();
    Application::SetHeadless(false);
    engine.SetRendering(true);
    // Makes the first frame's dt 0, so loading between Open and that frame is not played as game
    // time.
    d.lastFrame = -1;
    return true;
}

void WindowDriver::Close() {
    if (impl_) impl_->Teardown();
}

bool WindowDriver::IsOpen() const { return impl_->window != nullptr; }

void WindowDriver::SetEventHandler(std::function<void(const SDL_Event&)> handler) {
    impl_->handler = std::move(handler);
}

int WindowDriver::AddEventFilter(std::function<bool(const SDL_Event&)> filter) {
    const int id = impl_->nextFilter++;
    impl_->filters.emplace_back(id, std::move(filter));
    return id;
}

void WindowDriver::SetCloseGuard(std::function<bool()> guard) {
    impl_->closeGuard = std::move(guard);
}

void WindowDriver::RemoveEventFilter(int id) {
    std::erase_if(impl_->filters, [id](const auto& f) { return f.first == id; });
}

bool WindowDriver::QuitSignalled() { return quitSignal != 0; }

bool WindowDriver::RunFrame() {
    Impl& d = *impl_;
    if (!d.window || !d.engine) return false;
    Engine& engine = *d.engine;
    if (engine.HasQuit()) return false;

    SDL_Event e;
    if (d.paused) {
        // The wait keeps a paused game from spinning, and its 100 ms limit lets a signal be
        // noticed without any event.
        if (SDL_WaitEventTimeout(&e, 100)) d.Handle(e);
    }
    while (SDL_PollEvent(&e)) d.Handle(e);
    if (quitSignal) Application::Quit();
    // Stands before the pause check so a minimised game can still quit.
    if (Application::QuitRequested()) {
        engine.RunQuit();
        return false;
    }
    if (d.paused) return true;

    const double start = d.clock.Now();
    const double dt = d.lastFrame < 0 ? 0.0 : start - d.lastFrame;
    d.lastFrame = start;
    engine.Tick(dt);
    // Tick runs the quit itself when one was requested during it; the world's contents are
    // destroyed by then, so nothing is presented.
    if (engine.HasQuit()) return false;

    if (auto* rs = engine.FindSystem<RenderSystem>()) rs->Present(Width(), Height());
    SDL_GL_SwapWindow(d.window);

    if (Application::QuitRequested()) {
        engine.RunQuit();
        return false;
    }
    const int fps = Application::TargetFrameRate();
    if (fps > 0) {
        // Counted from the frame's start, so work and the vsync wait are part of it: at 60 fps a
        // frame lasts 16.7 ms, and one that took 10 ms sleeps 6.7. A late frame does not sleep,
        // and its lag is not carried over.
        const double until = start + 1.0 / fps;
        const double left = until - d.clock.Now();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
    return true;
}

// The frame that quits is not counted: a quit during the third frame of Run(5) returns 2. With 0
// nothing runs.
int64_t WindowDriver::Run(int64_t maxFrames) {
    int64_t frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && RunFrame()) ++frames;
    return frames;
}

void WindowDriver::SetFullscreen(bool on) { impl_->SetFullscreen(on); }
bool WindowDriver::IsFullscreen() const { return impl_->fullscreen; }

int WindowDriver::Width() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}
int WindowDriver::Height() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

}  // namespace orrin
