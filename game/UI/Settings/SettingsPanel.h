#pragma once
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Image;
class Node;
}  // namespace orrin

// The settings screen over the level: sound, language and graphics quality
// as pairs of choices, the chosen one lit, and resetting the progress behind
// a confirmation. Every choice is stored and takes effect as it is pressed.
// It covers the whole screen while open, so a touch meant for it never
// reaches the joystick underneath.
class SettingsPanel : public orrin::Behaviour {
public:
    // The choices: each an image (the segment) with its label below it.
    orrin::Ref<orrin::Image> soundOn;
    orrin::Ref<orrin::Image> soundOff;
    orrin::Ref<orrin::Image> english;
    orrin::Ref<orrin::Image> chinese;
    orrin::Ref<orrin::Image> qualityHigh;
    orrin::Ref<orrin::Image> qualityLow;
    orrin::Ref<orrin::Node> confirmDialog;  // "reset progress?", hidden until asked

    orrin::Color chosenColor{1.0f, 0.416f, 0.0f, 1};          // the game's orange
    orrin::Color otherColor{0.918f, 0.937f, 0.957f, 1};       // pale grey-blue
    orrin::Color chosenTextColor{1, 1, 1, 1};
    orrin::Color otherTextColor{0.078f, 0.196f, 0.290f, 1};   // the panels' ink

    void Open();
    void Close();
    void SoundOn();
    void SoundOff();
    void English();
    void Chinese();
    void QualityHigh();
    void QualityLow();
    void AskReset();
    void CancelReset();
    void ConfirmReset();

    // Lights the stored choices.
    void Refresh();

    void OnEnable() override;

    const char* TypeName() const override { return "SettingsPanel"; }
    static void Describe(orrin::TypeBuilder<SettingsPanel>& b);

private:
    void Mark(orrin::Image* segment, bool chosen) const;
};
