/*
 * Turns a text of timed pointer, key and close events into a sorted list and plays it back as SDL
 * events. Load reads a file and passes it to Parse, which checks the lines, builds the events and
 * hands them over once the whole text has read. Take then walks the list with the cursor next_,
 * which goes back to the start only when another Parse succeeds. ToSdl turns one taken event into
 * the SDL event that real input would have made; the caller keeps the pointer's last position and
 * held state between events.
 */
#include "InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Shrinks the view from both ends and copies nothing. The cast to unsigned char matters:
// std::isspace is undefined for a negative char, which a byte of UTF-8 text can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words are views into `line`, so they last only as long as the text behind it. A run of
// blanks separates two words just as one blank does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be a number: "1.5s" stops before the s, so p != end and it fails.
// from_chars also accepts "inf" and "nan", which isfinite turns away; a NaN time would otherwise
// pass Parse's range test and upset the sort.
bool Number(std::string_view w, double& out) {
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Beyond these a time or a pixel is no longer one a run could reach, and the
// conversion to SDL's integer coordinates would overflow.
constexpr double kMaxTime = 1e7;        // seconds, as the command line's times
constexpr double kMaxCoordinate = 1e6;  // pixels either side of the window's corner

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

int InputScript::KeyCode(std::string_view name) {
    const std::string n = Lower(name);
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return SDLK_a + (n[0] - 'a');
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return SDLK_0 + (n[0] - '0');
    // "f12" gives 12 and so SDLK_F1 + 11, as SDL numbers F1 to F12 in a row. "f13" has the right
    // shape but fails the range, matches no name below and ends as 0, which Parse reports as an
    // unknown key.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f' && n[1] >= '1' && n[1] <= '9') {
        const int number = std::atoi(n.c_str() + 1);
        if (number >= 1 && number <= 12) return SDLK_F1 + (number - 1);
    }
    struct Named {
        const char* name;
        int code;
    };
    static const Named kNames[] = {
        {"escape", SDLK_ESCAPE},       {"back", SDLK_AC_BACK},  {"space", SDLK_SPACE},
        {"enter", SDLK_RETURN},        {"return", SDLK_RETURN}, {"tab", SDLK_TAB},
        {"backspace", SDLK_BACKSPACE}, {"up", SDLK_UP},         {"down", SDLK_DOWN},
        {"left", SDLK_LEFT},           {"right", SDLK_RIGHT},   {"delete", SDLK_DELETE},
        {"ctrl", SDLK_LCTRL},          {"lctrl", SDLK_LCTRL},   {"shift", SDLK_LSHIFT},
        {"equals", SDLK_EQUALS},       {"minus", SDLK_MINUS},   {"pageup", SDLK_PAGEUP},
        {"pagedown", SDLK_PAGEDOWN},
    };
    for (const Named& k : kNames)
        if (n == k.name) return k.code;
    return 0;
}

bool InputScript::Parse(std::string_view text, InputScript& out, std::string& error) {
    std::vector<Event> events;
    int lineNo = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        // The comment is cut first, then Trim also drops the '\r' of a CRLF file, which Load's
        // binary mode lets through. A line that survives the empty test has at least one word, so
        // w[0] exists.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        const std::vector<std::string_view> w = Words(line);
        Event e;
        e.line = lineNo;
        if (!Number(w[0], e.time) || e.time < 0 || e.time > kMaxTime)
            return fail("'" + std::string(w[0]) + "' is not a time in seconds from 0 to 1e7");
        if (w.size() < 2) return fail("no event after the time");
        const std::string verb = Lower(w[1]);
        std::string range;
        // Reads w[2] and w[3] unchecked, so the word count must be tested before the call. The
        // limit is applied to the doubles before they become floats, and `range` is filled only
        // when a number was out of bounds, so the message names the limits just then.
        auto position = [&]() {
            double x = 0, y = 0;
            if (!Number(w[2], x) || !Number(w[3], y)) return false;
            if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
                range = " from -1e6 to 1e6";
                return false;
            }
            e.x = static_cast<float>(x);
            e.y = static_cast<float>(y);
            e.hasPosition = true;
            return true;
        };
        if (verb == "down" || verb == "move") {
            e.kind = verb == "down" ? Event::Kind::Down : Event::Kind::Move;
            if (w.size() != 4) return fail(verb + " needs x and y");
            if (!position()) return fail("x and y of " + verb + " must be numbers" + range);
            events.push_back(e);
        } else if (verb == "up") {
            e.kind = Event::Kind::Up;
            if (w.size() != 2 && w.size() != 4) return fail("up takes x and y or nothing");
            if (w.size() == 4 && !position()) return fail("x and y of up must be numbers" + range);
            events.push_back(e);
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            if (w.size() != 3) return fail(verb + " needs one key name");
            e.key = KeyCode(w[2]);
            if (e.key == 0) return fail("unknown key '" + std::string(w[2]) + "'");
            e.kind = verb == "keyup" ? Event::Kind::KeyUp : Event::Kind::KeyDown;
            events.push_back(e);
            // A plain key becomes two events with the same time. The stable sort keeps the press
            // ahead of the release, and Take then splits them over two calls.
            if (verb == "key") {
                e.kind = Event::Kind::KeyUp;
                events.push_back(e);
            }
        } else if (verb == "close") {
            if (w.size() != 2) return fail("close takes nothing");
            e.kind = Event::Kind::Close;
            events.push_back(e);
        } else {
            return fail("unknown event '" + std::string(w[1]) +
                        "' (down, move, up, key, keydown, keyup, close)");
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    // Nothing touches `out` before this point, so a failure on any line leaves the old script and
    // its cursor as they were.
    out.events_ = std::move(events);
    out.next_ = 0;
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), out, error);
}

// With a press at 0.50 and a release at 0.52, Take(0.6) returns the press alone and the next call
// the release. Stopping there, not skipping over it, keeps the order, so events behind a held-back
// release wait too. The span points into events_ and is good until Parse replaces that list; it is
// empty when nothing is due.
std::span<const InputScript::Event> InputScript::Take(double now) {
    const size_t first = next_;
    bool pointerPressed = false;
    int keysPressed[8];
    int keyCount = 0;
    while (next_ < events_.size() && events_[next_].time <= now) {
        const Event& e = events_[next_];
        if (e.kind == Event::Kind::Up && pointerPressed) break;
        if (e.kind == Event::Kind::KeyUp &&
            std::find(keysPressed, keysPressed + keyCount, e.key) != keysPressed + keyCount)
            break;
        if (e.kind == Event::Kind::Down) pointerPressed = true;
        if (e.kind == Event::Kind::KeyDown) {
            if (keyCount == 8) break;  // the rest next frame
            keysPressed[keyCount++] = e.key;
        }
        ++next_;
    }
    return std::span<const Event>(events_.data() + first, next_ - first);
}

void InputScript::ToSdl(const Event& e, unsigned windowId, float lastX, float lastY, bool held,
                        SDL_Event& out) {
    // Clearing the whole union also leaves key.repeat at 0, which SdlInput::Handle requires before
    // it passes a key on.
    SDL_zero(out);
    const Sint32 x = static_cast<Sint32>(e.hasPosition ? e.x : lastX);
    const Sint32 y = static_cast<Sint32>(e.hasPosition ? e.y : lastY);
    switch (e.kind) {
        case Event::Kind::Down:
        case Event::Kind::Up:
            out.type = e.kind == Event::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            out.button.windowID = windowId;
            out.button.which = kMouseId;
            out.button.button = SDL_BUTTON_LEFT;
            out.button.state = e.kind == Event::Kind::Down ? SDL_PRESSED : SDL_RELEASED;
            out.button.clicks = 1;
            out.button.x = x;
            out.button.y = y;
            break;
        case Event::Kind::Move:
            out.type = SDL_MOUSEMOTION;
            out.motion.windowID = windowId;
            out.motion.which = kMouseId;
            // SdlInput::Handle reads this mask to tell a drag from a plain move, so a wrong `held`
            // would press or release the game's pointer.
            out.motion.state = held ? SDL_BUTTON_LMASK : 0;
            out.motion.x = x;
            out.motion.y = y;
            out.motion.xrel = static_cast<Sint32>(static_cast<float>(x) - lastX);
            out.motion.yrel = static_cast<Sint32>(static_cast<float>(y) - lastY);
            break;
        case Event::Kind::Close:
            out.type = SDL_QUIT;
            break;
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp:
            out.type = e.kind == Event::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            out.key.windowID = windowId;
            out.key.state = e.kind == Event::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            out.key.keysym.sym = e.key;
            out.key.keysym.scancode = SDL_GetScancodeFromKey(e.key);
            break;
    }
}
