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

private:
    void* controller_ = nullptr;  // SDL_GameController*
};
