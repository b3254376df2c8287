#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace orrin {

class Engine;

// Runs the engine in a desktop window: an SDL2 window with an OpenGL 3.3
// core context, the real clock driving Engine::Tick, the frame-rate cap,
// pause while minimised or hidden, quit on close, SIGINT or SIGTERM.
// Input stays out of here: every SDL event goes to the handler set with
// SetEventHandler (the input module's), after the driver has seen it, unless
// a filter (the debug panel over the game) took it first.
// The engine given to Open must outlive the driver, or the driver be closed first.
class WindowDriver {
public:
    struct Options {
        std::string title = "Firefighter";
        int width = 540;   // portrait, as on a phone
        int height = 960;
        bool resizable = true;
        bool fullscreen = false;
        bool vsync = true;
    };

    WindowDriver();
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Opens the window and the context and switches the engine's render
    // system to OpenGL. False with one error line when there is no display,
    // no OpenGL 3.3 core context or the renderer does not start; nothing is
    // left open then.
    bool Open(Engine& engine, const Options& options);
    bool Open(Engine& engine) { return Open(engine, Options{}); }
    void Close();
    bool IsOpen() const;

    void SetEventHandler(std::function<void(const SDL_Event&)> handler);
    // Sees every event before the handler; returning true keeps it from the
    // handler. Filters run in the order they were added. Returns an id for removal.
    int AddEventFilter(std::function<bool(const SDL_Event&)> filter);
    // Asked when the window is closed: true keeps it open (an editor asks
    // about unsaved work first). Null: the window closes at once.
    void SetCloseGuard(std::function<bool()> guard);
    void RemoveEventFilter(int id);

    // One frame: events, a tick of the real time since the last frame,
    // drawing, swap, then a sleep down to Application::TargetFrameRate.
    // While paused only events are handled (waiting up to 100 ms for one).
    // False once the application has quit (OnQuit ran).
    bool RunFrame();
    // Frames until quit, or `maxFrames` (negative: no limit). Returns the frames run.
    int64_t Run(int64_t maxFrames = -1);

    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // Drawable size in pixels.
    int Width() const;
    int Height() const;

    // A quit asked for by SIGINT or SIGTERM while a window was open.
    static bool QuitSignalled();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orrin
