#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Math.h"
#include "UI/EventSystem.h"
#include "UI/Rect.h"

class AutoPlayer;
namespace orrin {
class Button;
class Graphic;
class Joystick;
class Node;
class Text;
}  // namespace orrin

// A first-time player in the window who has nothing but the pointer. It
// reads the screen as it is laid out (the UI's buttons, their labels and
// where they are) and taps the centres of the buttons a newcomer would
// press: AGREE, SIGN IN, CONTINUE, NO, THANKS, chests, an upgrade the coins
// pay for, the shop once and its close button. Levels start with a press
// in the lower half of the screen and are steered by dragging the floating
// joystick the way the autoplay bot's plan wants to go; the bot itself
// touches nothing. Every distinct screen is photographed once, its labels
// are checked for clipping and overlap, and the time each screen held the
// player up is reported. A screen that waits for a tap the player cannot
// find, or a level it cannot win, ends the run as failed.
class PointerPlayer : public orrin::Behaviour {
public:
    using Clock = std::chrono::steady_clock;

    // Where the pointer goes: pressed (`phase` 0), moved while held (1) or
    // released (2), in screen pixels from the bottom-left. The window's
    // input path takes it from there as it takes the mouse.
    std::function<void(int phase, float x, float y)> pointer;
    std::string shotFolder;  // screenshots of each distinct screen; empty: none
    int levelsToWin = 6;     // then it quits
    Clock::time_point launched = Clock::now();
    float readingTime = 0.5f;      // real seconds a new screen is looked at before a tap
    float patience = 12.0f;        // real seconds a screen may wait for a tap nobody can find
    float levelTimeLimit = 90.0f;  // real seconds a level may take

    // Told once, at the end of the run: whether every level was won with
    // no screen left waiting and no label at fault.
    std::function<void(bool passed)> onFinish;

    void OnCreate() override;
    void OnUpdate() override;
    // After the frame is drawn: the screenshot asked for in this frame.
    void AfterFrame();

    const char* TypeName() const override { return "PointerPlayer"; }

private:
    struct Tappable {
        orrin::Button* button = nullptr;
        orrin::Vec2 centre{0};
        std::string label;  // the drawn labels inside it, in drawing order
    };
    struct ScreenTime {
        std::string name;
        int shown = 0;
        double seconds = 0;
    };

    double Now() const;
    void Survey(bool buttons);
    void CheckTexts();
    bool TapWhat(Tappable& out);
    void Tap(const Tappable& t);
    void Play();
    bool FindJoystickSpot();
    void Release();
    void Fail(const std::string& why);
    void Finish();
    void EnterScreen(const std::string& key, const std::string& name);
    void Shoot(const std::string& key);
    orrin::Node* PanelOf(const orrin::Node* n) const;

    AutoPlayer* bot_ = nullptr;
    orrin::Vec2 wish_{0};  // the bot's stick this frame
    std::vector<orrin::UIDrawItem> draw_;
    std::vector<Tappable> tappable_;
    orrin::Node* front_ = nullptr;  // the panel over the level, if any
    std::string screenKey_, screenName_;
    double screenSince_ = 0;
    double lastTapAt_ = -1;
    std::vector<std::string> seen_;
    std::vector<ScreenTime> times_;
    std::string pendingShot_;
    std::vector<std::string> shotsWritten_;

    // The pointer.
    int tapStage_ = 0;  // 1: down sent, the up is due
    orrin::Vec2 tapAt_{0};
    bool held_ = false;
    orrin::Vec2 origin_{0};
    orrin::Vec2 lastSent_{0};
    float ringRadius_ = 0;
    double zeroSince_ = -1;
    double startPressAt_ = -1;

    // The session.
    int wins_ = 0;
    int playingLevel_ = 0;
    double levelStartedAt_ = 0;
    double level6At_ = -1;
    bool boughtThisWarmup_ = false;
    bool shopVisited_ = false;
    bool inShop_ = false;
    double shopOpenedAt_ = 0;
    std::vector<orrin::Button*> tappedChests_;
    bool failed_ = false;
    bool finished_ = false;
    int faults_ = 0;
    std::vector<std::string> faultsSeen_;
    bool checked_ = false;
};
