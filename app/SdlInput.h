#pragma once

union SDL_Event;

namespace orrin {
class InputSystem;
}

// Hands the window's SDL events to the input system: mouse and touches as
// pointers (bottom-left origin, y up), the keyboard, a game controller's
// left stick. F11 is the window's own and never reaches the game.
class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    void Handle(const SDL_Event& e, orrin::InputSystem& input, int windowWidth, int windowHeight);

    // While a program drives the pointer, the real mouse keeps out of its way.
    bool syntheticMouseOnly = false;

    // Queues the mouse event a player's left button would make in the window
    // `windowId`: pressed (`phase` 0), moved (1, held) or released (2) at a
    // point in drawable pixels from the bottom-left, as the game's pointers
    // are. It reaches the game through Handle with the next frame's events.
    static bool PushMouse(unsigned windowId, int phase, float x, float y, int drawableWidth,
                          int drawableHeight);

private:
    void* controller_ = nullptr;  // SDL_GameController*
};
