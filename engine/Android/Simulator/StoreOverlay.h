#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orrin {

// What the simulated store shows over the game: plain data a renderer draws
// and tests read. Buttons are pressed through StoreSimulator::Press by id.
enum class StoreDialogKind { Login, Exit, RewardedVideo };

struct StoreButton {
    std::string id;     // "login", "cancel", "exit", "stay", "skip", "close"
    std::string label;  // as the store words it; "store.button." + id in the string tables
};

struct StoreDialog {
    uint64_t id = 0;
    StoreDialogKind kind = StoreDialogKind::Login;
    std::string title;  // as the store words it, in Chinese
    std::string message;
    // The same texts by key in the game's string tables, so a renderer can
    // draw them in the player's language; the message's "{0}" is messageArg.
    std::string titleKey, messageKey, messageArg;
    std::vector<StoreButton> buttons;  // the ones that can be pressed now, left to right
    bool hasCountdown = false;         // a playing video
    float secondsLeft = 0;             // of the video, real seconds
    float duration = 0;
};

struct StoreToast {
    std::string text;
    float secondsLeft = 0;
};

// What a store's OverlayStamp packs: a count of the changes it made to its
// dialogs and toasts (opened, closed, reworded, a toast come or gone), the
// buttons of the top dialog pressable now, and the whole seconds left of its
// countdown (-1: none). Whatever a renderer draws differently changes it.
inline uint64_t StoreOverlayStamp(uint64_t changes, uint64_t pressable, int64_t secondsLeft) {
    const uint64_t seconds = secondsLeft < 0 ? 0 : static_cast<uint64_t>(secondsLeft) + 1;
    return (changes << 28) | ((pressable < 15 ? pressable : 15) << 24) |
           (seconds < 0xffffff ? seconds : 0xffffff);
}

struct StoreOverlay {
    bool hasDialog = false;
    StoreDialog dialog;  // the top-most one
    bool hasToast = false;
    StoreToast toast;  // toasts show one at a time, as Android queues them
};

}  // namespace orrin
