/*
 * Passes each choice on to GameSettings and then redraws both halves of each pair from the
 * settings in force, so the highlight follows the stored value and not the button pressed. Refresh
 * does the reading and Mark the colouring. Open and Close only switch the panel's node; OnEnable
 * brings the highlights up to date when it comes back. A reset is asked for in the dialog first
 * and carried out only on confirmation.
 */
#include "UI/Settings/SettingsPanel.h"

#include "Core/Node.h"
#include "Manager/GameSettings.h"
#include "Manager/UserSettings.h"
#include "UI/Image.h"
#include "UI/Localization.h"
#include "UI/Text.h"

using namespace orrin;

void SettingsPanel::Describe(TypeBuilder<SettingsPanel>& b) {
    b.Field("soundOn", &SettingsPanel::soundOn)
        .Field("soundOff", &SettingsPanel::soundOff)
        .Field("english", &SettingsPanel::english)
        .Field("chinese", &SettingsPanel::chinese)
        .Field("qualityHigh", &SettingsPanel::qualityHigh)
        .Field("qualityLow", &SettingsPanel::qualityLow)
        .Field("confirmDialog", &SettingsPanel::confirmDialog)
        .Field("chosenColor", &SettingsPanel::chosenColor)
        .Field("otherColor", &SettingsPanel::otherColor)
        .Field("chosenTextColor", &SettingsPanel::chosenTextColor)
        .Field("otherTextColor", &SettingsPanel::otherTextColor);
    b.Method("Open", &SettingsPanel::Open)
        .Method("Close", &SettingsPanel::Close)
        .Method("SoundOn", &SettingsPanel::SoundOn)
        .Method("SoundOff", &SettingsPanel::SoundOff)
        .Method("English", &SettingsPanel::English)
        .Method("Chinese", &SettingsPanel::Chinese)
        .Method("QualityHigh", &SettingsPanel::QualityHigh)
        .Method("QualityLow", &SettingsPanel::QualityLow)
        .Method("AskReset", &SettingsPanel::AskReset)
        .Method("CancelReset", &SettingsPanel::CancelReset)
        .Method("ConfirmReset", &SettingsPanel::ConfirmReset);
}

void SettingsPanel::OnEnable() {
    // A panel closed while the question was still up would otherwise come back with the dialog
    // showing.
    if (Node* dialog = confirmDialog.Get()) dialog->SetActive(false);
    Refresh();
}

void SettingsPanel::Open() { GetNode()->SetActive(true); }

void SettingsPanel::Close() { GetNode()->SetActive(false); }

void SettingsPanel::SoundOn() {
    GameSettings::SetSoundOn(true);
    Refresh();
}

void SettingsPanel::SoundOff() {
    GameSettings::SetSoundOn(false);
    Refresh();
}

void SettingsPanel::English() {
    GameSettings::SetLanguage("en");
    Refresh();
}

void SettingsPanel::Chinese() {
    // Refresh compares the language with this same text; if the two differed, the Chinese button
    // would not be marked after being pressed.
    GameSettings::SetLanguage("zh-Hans");
    Refresh();
}

void SettingsPanel::QualityHigh() {
    GameSettings::SetGraphicsQuality(RenderQuality::High);
    Refresh();
}

void SettingsPanel::QualityLow() {
    GameSettings::SetGraphicsQuality(RenderQuality::Low);
    Refresh();
}

void SettingsPanel::AskReset() {
    if (Node* dialog = confirmDialog.Get()) dialog->SetActive(true);
}

void SettingsPanel::CancelReset() {
    if (Node* dialog = confirmDialog.Get()) dialog->SetActive(false);
}

void SettingsPanel::ConfirmReset() {
    CancelReset();
    Close();
    // Comes last, after the dialog and panel are hidden, so nothing in this method touches the
    // panel once the reset has begun.
    GameSettings::ResetProgress();
}

void SettingsPanel::Refresh() {
    UserSettings* settings = UserSettings::Instance();
    // Without the settings object the segments keep the colours they had.
    if (!settings) return;
    const bool sound = settings->SoundOn();
    Mark(soundOn.Get(), sound);
    Mark(soundOff.Get(), !sound);
    // Until the player picks one, the language shown is the system's.
    const bool chineseNow = Localization::Language() == "zh-Hans";
    // English is marked for every language other than "zh-Hans", so one of the two is marked even
    // when the system's language has no button here.
    Mark(english.Get(), !chineseNow);
    Mark(chinese.Get(), chineseNow);
    // Only High is tested, so any other quality is shown as low.
    const bool high = settings->GraphicsQuality() == RenderQuality::High;
    Mark(qualityHigh.Get(), high);
    Mark(qualityLow.Get(), !high);
}

void SettingsPanel::Mark(Image* segment, bool chosen) const {
    if (!segment) return;
    segment->color = chosen ? chosenColor : otherColor;
    // The labels are looked up beneath the segment's own node, so a text placed elsewhere in the
    // panel keeps its colour.
    for (Text* label : segment->GetNode()->GetComponentsInChildren<Text>(true))
        label->color = chosen ? chosenTextColor : otherTextColor;
}
