#pragma once
#include <array>
#include <string>

#include "Android/Simulator/StoreOverlay.h"
#include "Core/Component.h"
#include "Core/Object.h"

namespace orrin {
class Button;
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
// The store speaks Chinese and the UI font has no such letters, so titles
// and buttons are captioned by what they are (kind, button id) in the
// game's own words; the store's message shows only where it reads.
class StoreOverlayView : public orrin::Behaviour {
public:
    static constexpr int kMaxButtons = 3;

    // A persistent node holding the view, built once.
    static StoreOverlayView* Create();

    void OnCreate() override;
    void OnUpdate() override;

    const char* TypeName() const override { return "StoreOverlayView"; }

    // Captions, for the view and its tests.
    static const char* TitleFor(orrin::StoreDialogKind kind);
    static const char* SubtitleFor(orrin::StoreDialogKind kind);
    static const char* ButtonCaption(const std::string& id);

private:
    void Show(const orrin::StoreOverlay& o);
    void Press(int slot);

    orrin::StoreOverlay overlay_;
    uint64_t shownDialog_ = 0;
    int shownButtons_ = -1;
    int shownSeconds_ = -1;
    std::string shownToast_;
    bool shownHasDialog_ = false;
    bool shownHasToast_ = false;

    orrin::Ref<orrin::Node> dialogRoot_, videoBackdrop_, toastRoot_;
    orrin::Ref<orrin::Text> title_, message_, countdown_, toastText_;
    std::array<orrin::Ref<orrin::Node>, kMaxButtons> buttonNodes_;
    std::array<orrin::Ref<orrin::Text>, kMaxButtons> buttonLabels_;
    std::array<orrin::Ref<orrin::Image>, kMaxButtons> buttonFaces_;
};
