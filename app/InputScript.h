#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

// Timed pointer and key events that drive the game in a window as a player
// would, for end-to-end tests and repeatable demos. One event a line:
//
//   # a comment; blank lines are skipped
//   0.50 down 270 700      pointer pressed at x 270, y 700
//   0.60 move 300 520      pointer moved (dragging while it is down)
//   1.20 up                released where it last was (or "up X Y")
//   2.00 key escape        a key pressed and released
//   2.50 keydown space     a key pressed ... "keyup space" releases it
//   3.00 close             the window's close button
//
// Times are seconds since the first frame, in any order of lines (they are
// sorted, ties keep the file's order). Coordinates are window pixels from
// the top-left corner, as a user sees the window.
class InputScript {
public:
    struct Event {
        enum class Kind { Down, Move, Up, KeyDown, KeyUp, Close };
        double time = 0;
        Kind kind = Kind::Move;
        float x = 0, y = 0;
        bool hasPosition = false;  // "up" may leave it out
        int key = 0;               // SDL_Keycode
        int line = 0;
    };

    // False, with "line N: what is wrong" in `error`, when a line does not
    // read; `out` is left as it was then.
    static bool Parse(std::string_view text, InputScript& out, std::string& error);
    static bool Load(const std::string& path, InputScript& out, std::string& error);
    // SDL's key code for a name ("escape", "space", "f11", "a", ...), 0 when unknown.
    static int KeyCode(std::string_view name);

    // The events due by `now` (seconds since the first frame) that this frame
    // may still take, in order. A release never lands in the same frame as
    // its press, so a quick tap on a slow frame is still a tap: the batch
    // stops before it and the release comes with the next frame.
    std::span<const Event> Take(double now);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& Events() const { return events_; }

    // The mouse id the script's pointer events carry, so a window run can
    // tell them from the real mouse's.
    static constexpr unsigned kMouseId = 0x5C917u;

    // As SDL would report it in the window `windowId`; `lastX`, `lastY` and
    // `held` are where the pointer was and whether it was down before.
    static void ToSdl(const Event& e, unsigned windowId, float lastX, float lastY, bool held, SDL_Event& out);

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};
