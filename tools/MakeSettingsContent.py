#!/usr/bin/env python3
"""Writes the settings screen: the panel the HUD's gear opens
(assets/UI/SettingsPanel.json) and its labels in English and Simplified
Chinese (assets/Locale/<lang>/settings.json).

    python3 tools/MakeSettingsContent.py [assets folder]

Laid out on the 1080 x 1920 reference screen like the other panels: a white
card over a dimmed level, ink-blue titles, the game's orange for what is
chosen and a red button for the one thing that cannot be undone.
"""
import sys

import ContentKit
from ContentKit import img, rt, stretch, ui, write

if len(sys.argv) > 1:
    ContentKit.ASSETS = sys.argv[1]

INK = "#14324AFF"
MUTED = "#5A6B7BFF"
ORANGE = "#FF6A00FF"
PALE = "#EAEFF4FF"
RED = "#E0533BFF"
GREY = "#8A96A3FF"

# Every label the panel shows, by key: English, then Simplified Chinese. The
# language names are written in their own language in both tables, so a
# player who cannot read the current one still finds theirs.
TEXTS = {
    # Titles are bold through rich text, kept in the tables with the words.
    "settings.title": ("<b>SETTINGS</b>", "<b>设置</b>"),
    "settings.sound": ("SOUND", "声音"),
    "settings.on": ("ON", "开"),
    "settings.off": ("OFF", "关"),
    "settings.language": ("LANGUAGE", "语言"),
    "settings.english": ("English", "English"),
    "settings.chinese": ("简体中文", "简体中文"),
    "settings.graphics": ("GRAPHICS", "画质"),
    "settings.high": ("HIGH", "高"),
    "settings.low": ("LOW", "低"),
    "settings.graphicsHint": ("Low turns shadows off and draws the level at a lower resolution, for slower machines.",
                              "低画质关闭阴影并降低关卡的分辨率，适合较慢的设备。"),
    "settings.reset": ("RESET PROGRESS", "重置进度"),
    "settings.resetTitle": ("<b>RESET PROGRESS?</b>", "<b>重置进度？</b>"),
    "settings.resetBody": ("Your level, coins, gems, upgrades, skins, keys and missions start over. "
                           "Your settings stay as they are.",
                           "关卡、金币、宝石、升级、皮肤、钥匙和任务都将从头开始。设置保持不变。"),
    "settings.cancel": ("CANCEL", "取消"),
    "settings.confirmReset": ("RESET", "重置"),
}


def call(method, target=""):
    return {"target": target, "component": "SettingsPanel", "method": method}


def words(name, key, size, rect, color=INK, align="MiddleCenter"):
    """A label whose text comes from the string table under `key` (English until then)."""
    return ui(name, [rect, {"type": "Text", "fields": {
        "text": TEXTS[key][0], "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}},
        {"type": "LocalizedText", "fields": {"key": key}}])


def push_button(name, rect, color, key, size, method):
    return ui(name, [rect, img(color, True, "Icons/button"), {"type": "Button", "fields": {"onClick": [call(method)]}}],
              [words("Label", key, size, rt((0, 0), (1, 1), pos=(0, 4), size=(-24, -8)), "#FFFFFFFF")])


def segment(name, key, x, method):
    # The chosen look is set by the panel; these colours are the unchosen one.
    return ui(name, [rt((0, 0.5), pivot=(0, 0.5), pos=(x, 0), size=(240, 116)), img(PALE, True, "Icons/button"),
                     {"type": "Button", "fields": {"onClick": [call(method)]}}],
              [words("Label", key, 46, rt((0, 0), (1, 1), pos=(0, 4), size=(-16, -8)))])


def row(name, key, y, choices):
    """A setting: its name on the left, two choices on the right."""
    return ui(name, [rt((0, 1), (1, 1), (0.5, 1), (0, y), (-100, 130))], [
        words("Name", key, 48, rt((0, 0), (0, 1), (0, 0.5), (0, 0), (330, 0)), INK, "MiddleLeft"),
        ui("Choices", [rt((1, 0.5), pivot=(1, 0.5), size=(500, 116))],
           [segment(choices[0][0], choices[0][1], 0, choices[0][2]),
            segment(choices[1][0], choices[1][1], 260, choices[1][2])]),
    ])


def confirm_dialog():
    return ui("Confirm", [stretch(), img("#0A1A28B0", True)], [
        ui("Card", [rt(size=(860, 700)), img("#FFFFFFFF", sprite="Icons/panel")], [
            words("Title", "settings.resetTitle", 66, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -60), size=(780, 100))),
            words("Body", "settings.resetBody", 42, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -180), size=(720, 240)),
                  MUTED),
            push_button("Cancel", rt((0.5, 0), pivot=(0.5, 0), pos=(-185, 60), size=(330, 140)), GREY,
                        "settings.cancel", 48, "CancelReset"),
            push_button("Reset", rt((0.5, 0), pivot=(0.5, 0), pos=(185, 60), size=(330, 140)), RED,
                        "settings.confirmReset", 48, "ConfirmReset"),
        ]),
    ], active=False)


def settings_panel():
    card = ui("Card", [rt(size=(960, 1240)), img("#FFFFFFFF", sprite="Icons/panel")], [
        ui("Gear", [rt((0.5, 1), pivot=(0.5, 1), pos=(0, -56), size=(88, 88)), img(INK, sprite="Icons/gear")]),
        words("Title", "settings.title", 76, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(800, 100))),
        ui("Close", [rt((1, 1), pivot=(0.5, 0.5), pos=(-36, -36), size=(120, 120)),
                     img("#FFFFFFFF", True, "Icons/close"), {"type": "Button", "fields": {"onClick": [call("Close")]}}]),
        row("Sound", "settings.sound", -300, [("On", "settings.on", "SoundOn"), ("Off", "settings.off", "SoundOff")]),
        row("Language", "settings.language", -470,
            [("English", "settings.english", "English"), ("Chinese", "settings.chinese", "Chinese")]),
        row("Graphics", "settings.graphics", -640,
            [("High", "settings.high", "QualityHigh"), ("Low", "settings.low", "QualityLow")]),
        words("GraphicsHint", "settings.graphicsHint", 34,
              rt((0, 1), (1, 1), (0.5, 1), (0, -790), (-100, 100)), MUTED, "UpperLeft"),
        ui("Rule", [rt((0, 1), (1, 1), (0.5, 1), (0, -930), (-100, 4)), img("#DDE4EBFF")]),
        push_button("Reset", rt((0.5, 0), pivot=(0.5, 0), pos=(0, 80), size=(620, 150)), RED, "settings.reset", 50,
                    "AskReset"),
    ])
    p = "Card/{}/Choices/{}"
    return ui("SettingsPanel", [
        stretch(), {"type": "Canvas", "fields": {"sortingOrder": 40}},
        {"type": "SettingsPanel", "fields": {
            "soundOn": p.format("Sound", "On"), "soundOff": p.format("Sound", "Off"),
            "english": p.format("Language", "English"), "chinese": p.format("Language", "Chinese"),
            "qualityHigh": p.format("Graphics", "High"), "qualityLow": p.format("Graphics", "Low"),
            "confirmDialog": "Confirm"}},
    ], [
        # Over the whole level: a touch anywhere lands here, never on the joystick.
        ui("Dim", [stretch(), img("#0A1A28C8", True)]),
        card,
        confirm_dialog(),
    ])


def main():
    write("UI/SettingsPanel.json", settings_panel())
    for i, lang in enumerate(("en", "zh-Hans")):
        write(f"Locale/{lang}/settings.json", {k: v[i] for k, v in TEXTS.items()})


if __name__ == "__main__":
    main()
