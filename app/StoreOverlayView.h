#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Android/Simulator/StoreOverlay.h"
#include "Core/Component.h"
#include "Core/Object.h"

namespace orrin {
class Button;
class StoreControl;
class Image;
class Node;
class Text;
}  // namespace orrin

// What the desktop's stand-in for the phone store shows over the game, drawn
// as the game's own UI on a canvas above everything: its dialogs (sign-in,
// exit, a rewarded video with its countdown) on a dimmed screen that takes
// every touch, and its toasts near the bottom. A press on a dialog's button
// presses it in the store. Window runs only: headless tests press the store
// directly.
//
// The store words its dialogs in Chinese; the view draws them in the
// player's language from the string tables (the dialog's keys, and
// "store.button." + the button's id), so a Chinese player reads exactly
// what the store says and an English one reads it in English.
class StoreOverlayView : public orrin::Behaviour {
public:
    static constexpr int kMaxButtons = 3;

    // A persistent node holding the view, built once.
    static StoreOverlayView* Create();

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "StoreOverlayView"; }

    // What the view writes, in the current language, for the view and its tests.
    static std::string TitleOf(const orrin::StoreDialog& d);
    static std::string MessageOf(const orrin::StoreDialog& d);
    static const std::string& ButtonCaption(const std::string& id);
    static std::string CountdownOf(int seconds);

private:
    void Show(const orrin::StoreOverlay& o);
    void ShowDialog(const orrin::StoreDialog& d, int seconds);
    void Press(int slot);

    orrin::StoreOverlay overlay_;
    // The store the overlay was read from, and its stamp then.
    const orrin::StoreControl* readFrom_ = nullptr;
    uint64_t readStamp_ = 0;
    uint64_t shownDialog_ = 0;
    int shownButtons_ = -1;
    int shownSeconds_ = -1;
    std::string shownToast_;
    bool shownHasDialog_ = false;
    bool shownHasToast_ = false;
    std::string shownLanguage_, shownMessageKey_;

    orrin::Ref<orrin::Node> dialogRoot_, videoBackdrop_, toastRoot_;
    orrin::Ref<orrin::Text> title_, message_, countdown_, toastText_;
    std::array<orrin::Ref<orrin::Node>, kMaxButtons> buttonNodes_;
    std::array<orrin::Ref<orrin::Text>, kMaxButtons> buttonLabels_;
    std::array<orrin::Ref<orrin::Image>, kMaxButtons> buttonFaces_;
};
