/*
 * Translates SDL events into calls on the input system, and can also make mouse events of its own.
 * Handle takes one event at a time and turns window points with y down into drawable pixels with y
 * up. PushMouse does the reverse and queues the result in SDL, so a synthetic press takes the same
 * path as a real one. Pointer 0 is the mouse and higher ids are fingers; one game controller at a
 * time is held open in controller_.
 */
#include "SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "Input/InputSystem.h"
#include "Input/Key.h"
#include "InputScript.h"

using namespace orrin;

namespace {

// The letter arithmetic needs Key's letters to run in a row from Key::A, as SDL's do. Keys not
// listed, such as digits and F11, give Key::None, and Handle drops those.
Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    switch (k) {
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return Key::None;
    }
}

// Readings up to 4915 either way (4915 / 32767 is just under 0.15) count as rest. Beyond that the
// value is passed on unscaled, so it starts at about 0.15 and not at 0. The clamp is for -32768,
// which would come out slightly below -1.
float Axis(Sint16 v) {
    const float f = static_cast<float>(v) / 32767.0f;
    return std::abs(f) < 0.15f ? 0.0f : std::max(-1.0f, std::min(1.0f, f));  // a small dead zone
}

}  // namespace

SdlInput::SdlInput() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
}

// The inverse of Handle's conversion. In a 540 x 960 window with 1080 x 1920 drawable pixels,
// (400, 1500) becomes x = 400 * 0.5 = 200 and y = (1920 - 1500) * 0.5 = 210; Handle then gets 400
// and 1920 - 210 * 2 = 1500 back. ToSdl stamps kMouseId, so the event passes the
// syntheticMouseOnly filter. False means SDL did not queue it.
bool SdlInput::PushMouse(unsigned windowId, int phase, float x, float y, int w, int h) {
    // Window points from the top-left, as SDL reports the mouse.
    float sx = 1, sy = 1;
    int ww = 0, wh = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &ww, &wh);
    if (ww > 0 && wh > 0 && w > 0 && h > 0) {
        sx = static_cast<float>(ww) / static_cast<float>(w);
        sy = static_cast<float>(wh) / static_cast<float>(h);
    }
    InputScript::Event e;
    e.kind = phase == 0 ? InputScript::Event::Kind::Down
                        : (phase == 1 ? InputScript::Event::Kind::Move : InputScript::Event::Kind::Up);
    e.x = std::round(x * sx);
    e.y = std::round((static_cast<float>(h) - y) * sy);
    e.hasPosition = true;
    SDL_Event sdl;
    InputScript::ToSdl(e, windowId, e.x, e.y, phase != 2, sdl);
    return SDL_PushEvent(&sdl) > 0;
}

void SdlInput::Handle(const SDL_Event& e, InputSystem& input, int w, int h) {
    // Mouse positions come in window points; the game works in drawable
    // pixels, which a high-density screen has more of.
    float sx = 1, sy = 1;
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) {
        const Uint32 id = e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID;
        int ww = 0, wh = 0;
        if (SDL_Window* window = SDL_GetWindowFromID(id)) SDL_GetWindowSize(window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(w) / static_cast<float>(ww);
            sy = static_cast<float>(h) / static_cast<float>(wh);
        }
    }
    if (syntheticMouseOnly && e.type == SDL_MOUSEMOTION && e.motion.which != InputScript::kMouseId) return;
    if (syntheticMouseOnly && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
        e.button.which != InputScript::kMouseId)
        return;
    auto flip = [h, sy](int y) { return static_cast<float>(h) - static_cast<float>(y) * sy; };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats SDL_KEYDOWN while a key is held; only the first one is a press.
            if (e.key.repeat == 0) {
                const Key k = KeyOf(e.key.keysym.sym);
                if (k != Key::None) input.PushKey(k, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a finger as a mouse with this id. Taking it would count one
            // touch twice, as pointer 0 and as the finger's own pointer.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PushPointer(0, static_cast<float>(e.button.x) * sx, flip(e.button.y),
                                  e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.PushPointer(0, static_cast<float>(e.motion.x) * sx, flip(e.motion.y),
                                  (e.motion.state & SDL_BUTTON_LMASK) != 0);
            break;
        // Finger positions are fractions of the window from 0 to 1, so they scale by w and h
        // directly, without sx and sy.
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // Touches after the mouse: ids 1 and up.
            input.PushPointer(
                1 + static_cast<int>(e.tfinger.fingerId % 1000), e.tfinger.x * static_cast<float>(w),
                static_cast<float>(h) - e.tfinger.y * static_cast<float>(h), e.type != SDL_FINGERUP);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // A second controller is ignored while one is open. If opening fails, controller_
            // stays null and the next device added gets its try.
            if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                controller_ = nullptr;
                // No axis event will follow to bring the stick back to rest, so a stick held at
                // that moment would keep steering.
                input.SetGamepadStick(Vec2(0));
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            auto* c = static_cast<SDL_GameController*>(controller_);
            if (!c) break;
            // Stick up is forward: SDL's y grows downwards.
            input.SetGamepadStick(Vec2(Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                                       -Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY))));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                input.PushKey(Key::Escape, true);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                input.PushKey(Key::Escape, false);
            break;
        default:
            break;
    }
}
