#!/usr/bin/env python3
"""Writes the side-feature content: the chest room scene, the key a level
holds, the HUD parts (key pick-up, missions button and menu, mission notice,
rating prompt, leaderboard host), the leaderboard panel, the achievement
catalogue, and the pictures they show (drawn here as SVG and rasterised with
rsvg-convert).

    python3 tools/MakeSideFeatureContent.py [assets folder]
"""
import math
import os
import subprocess
import sys
import tempfile

import ContentKit
from ContentKit import UI_LAYER, img, label, loc, material, part, rt, stretch, ui, write

if len(sys.argv) > 1:
    ContentKit.ASSETS = sys.argv[1]
ASSETS = ContentKit.ASSETS


# ---------------------------------------------------------------- pictures

def picture(path, size, body, width=None):
    """Rasterises an SVG body drawn on a 100 x 100 view box to assets/<path>.png."""
    w = width or size
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{size}" '
           f'viewBox="0 0 {100 * w / size:g} 100">{body}</svg>')
    full = os.path.join(ASSETS, path + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        src = f.name
    try:
        subprocess.run(["rsvg-convert", "-o", full, src], check=True)
    finally:
        os.unlink(src)


COIN = ('<circle cx="50" cy="50" r="44" fill="#F2A900"/><circle cx="50" cy="50" r="35" fill="#FFD23F"/>'
        '<text x="50" y="66" font-family="Roboto,Lato,sans-serif" font-weight="900" font-size="44" '
        'text-anchor="middle" fill="#C77C00">$</text>')
GEM = ('<polygon points="50,8 88,38 50,92 12,38" fill="#2D9CDB"/><polygon points="50,8 88,38 50,38" fill="#7FD3FF"/>'
       '<polygon points="12,38 50,38 50,92" fill="#1B6FA8"/>')
KEY = ('<circle cx="30" cy="50" r="20" fill="none" stroke="#FFC83D" stroke-width="11"/>'
       '<rect x="46" y="44" width="46" height="12" rx="3" fill="#FFC83D"/>'
       '<rect x="74" y="54" width="8" height="16" fill="#FFC83D"/><rect x="86" y="54" width="7" height="12" fill="#FFC83D"/>')
CHEST = ('<rect x="8" y="40" width="84" height="50" rx="6" fill="#8B4A1F"/>'
         '<path d="M8 44 Q8 12 50 12 Q92 12 92 44 Z" fill="#A85A26"/>'
         '<rect x="8" y="40" width="84" height="8" fill="#FFC83D"/><rect x="44" y="12" width="12" height="78" fill="#FFC83D"/>'
         '<rect x="40" y="42" width="20" height="22" rx="4" fill="#6B3A16" stroke="#FFC83D" stroke-width="3"/>'
         '<circle cx="50" cy="52" r="3" fill="#FFC83D"/>')
SKIN = ('<path d="M30 14 L42 10 Q50 20 58 10 L70 14 L92 32 L80 46 L72 40 L72 90 L28 90 L28 40 L20 46 L8 32 Z" '
        'fill="#E63946"/><rect x="28" y="58" width="44" height="8" fill="#FFD23F"/>')
GLOW = ('<defs><radialGradient id="g"><stop offset="0" stop-color="#FFF6B0" stop-opacity="0.9"/>'
        '<stop offset="1" stop-color="#FFD23F" stop-opacity="0"/></radialGradient></defs>'
        '<circle cx="50" cy="50" r="50" fill="url(#g)"/>')
BURST = "".join(f'<polygon points="50,50 {50 + 50 * __import__("math").cos(a):.1f},{50 + 50 * __import__("math").sin(a):.1f} '
                f'{50 + 50 * __import__("math").cos(a + 0.26):.1f},{50 + 50 * __import__("math").sin(a + 0.26):.1f}" '
                f'fill="#FFE066" opacity="0.85"/>' for a in [i * 0.5236 for i in range(12)])
PLAY = '<circle cx="50" cy="50" r="46" fill="#7B4DFF"/><polygon points="40,30 72,50 40,70" fill="#FFFFFF"/>'
STAR = '<polygon points="50,6 62,38 96,38 68,58 78,92 50,72 22,92 32,58 4,38 38,38" fill="{fill}"/>'
TROPHY = ('<path d="M28 12 H72 V40 Q72 64 50 64 Q28 64 28 40 Z" fill="#FFC83D"/>'
          '<path d="M28 20 H12 Q12 44 30 46" fill="none" stroke="#FFC83D" stroke-width="7"/>'
          '<path d="M72 20 H88 Q88 44 70 46" fill="none" stroke="#FFC83D" stroke-width="7"/>'
          '<rect x="44" y="62" width="12" height="16" fill="#E0A800"/><rect x="30" y="78" width="40" height="12" rx="3" fill="#8B5A2B"/>')
SCROLL = ('<rect x="18" y="10" width="64" height="80" rx="8" fill="#FFF4E0" stroke="#8B5A2B" stroke-width="5"/>'
          '<rect x="30" y="28" width="40" height="6" fill="#8B5A2B"/><rect x="30" y="44" width="40" height="6" fill="#8B5A2B"/>'
          '<rect x="30" y="60" width="28" height="6" fill="#8B5A2B"/>')
FIRE = ('<path d="M50 8 Q78 40 70 62 Q66 90 50 92 Q30 92 28 66 Q26 46 42 34 Q42 50 50 52 Q58 40 50 8 Z" fill="#FF6B00"/>'
        '<path d="M50 50 Q64 64 58 78 Q54 88 48 86 Q38 84 40 72 Q42 62 50 50 Z" fill="#FFD23F"/>')
DROP = '<path d="M50 8 Q82 52 76 68 Q70 92 50 92 Q30 92 24 68 Q18 52 50 8 Z" fill="#2D9CDB"/>' \
       '<path d="M38 62 Q40 76 52 80" fill="none" stroke="#BDE6FF" stroke-width="6"/>'
FLAG_CHECK = '<rect x="14" y="10" width="6" height="84" fill="#5A6B7B"/><path d="M20 12 H84 L72 32 L84 52 H20 Z" fill="#2BB673"/>'
WRENCH = ('<path d="M66 10 A22 22 0 0 0 46 40 L12 74 L26 88 L60 54 A22 22 0 0 0 90 34 L76 44 L62 38 L58 24 Z" '
          'fill="#9AA3A8"/>')
CLOCK = ('<circle cx="50" cy="50" r="42" fill="#FFFFFF" stroke="#14324A" stroke-width="7"/>'
         '<path d="M50 22 V50 L68 62" fill="none" stroke="#14324A" stroke-width="7" stroke-linecap="round"/>')

# Flags of made-up nations for the rivals: stripes, crosses and discs.
FLAGS = {
    "aurel": '<rect width="150" height="100" fill="#E63946"/><rect y="33" width="150" height="34" fill="#FFFFFF"/>',
    "borea": '<rect width="150" height="100" fill="#1D3557"/><rect x="50" width="50" height="100" fill="#F1FAEE"/>'
             '<rect x="100" width="50" height="100" fill="#E63946"/>',
    "calia": '<rect width="150" height="100" fill="#2A9D8F"/><circle cx="75" cy="50" r="28" fill="#E9C46A"/>',
    "dorna": '<rect width="150" height="100" fill="#F4F1DE"/><rect x="40" width="22" height="100" fill="#3D405B"/>'
             '<rect y="39" width="150" height="22" fill="#3D405B"/>',
    "esper": '<rect width="150" height="100" fill="#FFB703"/><rect y="50" width="150" height="50" fill="#023047"/>',
    "falun": '<rect width="150" height="100" fill="#6A994E"/><polygon points="0,0 60,50 0,100" fill="#F2E8CF"/>',
    "garen": '<rect width="150" height="100" fill="#8338EC"/><rect y="25" width="150" height="50" fill="#FFBE0B"/>'
             '<rect y="42" width="150" height="16" fill="#8338EC"/>',
    "helio": '<rect width="150" height="100" fill="#0077B6"/><polygon points="75,18 83,42 108,42 88,56 96,80 75,66 '
             '54,80 62,56 42,42 67,42" fill="#FFFFFF"/>',
}


def star(cx, cy, r, turn=0.0, fill="#FFDE00"):
    """A five-pointed star of outer radius r, its top point turned by `turn` degrees."""
    pts = []
    for i in range(10):
        a = math.radians(turn - 90 + 36 * i)
        d = r if i % 2 == 0 else r * 0.382
        pts.append(f"{cx + d * math.cos(a):.2f},{cy + d * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}"/>'


def stripes(colours, vertical=False):
    n = len(colours)
    if vertical:
        return "".join(f'<rect x="{150 * i / n:g}" width="{150 / n:g}" height="100" fill="{c}"/>'
                       for i, c in enumerate(colours))
    return "".join(f'<rect y="{100 * i / n:g}" width="150" height="{100 / n:g}" fill="{c}"/>'
                   for i, c in enumerate(colours))


def china():
    # The large star, and four small ones each turned to point at it.
    body = '<rect width="150" height="100" fill="#EE1C25"/>' + star(25, 25, 15)
    for x, y in ((50, 10), (60, 20), (60, 35), (50, 45)):
        body += star(x, y, 5, math.degrees(math.atan2(25 - y, 25 - x)) + 90)
    return body


def united_states():
    body = "".join(f'<rect y="{100 * i / 13:.2f}" width="150" height="{100 / 13 + 0.05:.2f}" '
                   f'fill="{"#B22234" if i % 2 == 0 else "#FFFFFF"}"/>' for i in range(13))
    body += '<rect width="60" height="53.85" fill="#3C3B6E"/>'
    for row in range(9):
        for col in range(6 if row % 2 == 0 else 5):
            x = 5 + col * 10 + (5 if row % 2 else 0)
            body += f'<circle cx="{x}" cy="{5.4 + row * 5.4:.1f}" r="1.6" fill="#FFFFFF"/>'
    return body


def united_kingdom():
    # Drawn on its own 60 x 30 grid, stretched to the 3:2 picture.
    return ('<g transform="scale(2.5,3.3333)"><rect width="60" height="30" fill="#012169"/>'
            '<path d="M0,0 L60,30 M60,0 L0,30" stroke="#FFFFFF" stroke-width="6"/>'
            '<path d="M0,0 L60,30 M60,0 L0,30" stroke="#C8102E" stroke-width="2"/>'
            '<path d="M30,0 V30 M0,15 H60" stroke="#FFFFFF" stroke-width="10"/>'
            '<path d="M30,0 V30 M0,15 H60" stroke="#C8102E" stroke-width="6"/></g>')


# The player's own flag, by the country of the system locale; a player from
# elsewhere keeps the flag the scene gives the row.
COUNTRY_FLAGS = {
    "cn": china(),
    "de": stripes(["#000000", "#DD0000", "#FFCE00"]),
    "fr": stripes(["#0055A4", "#FFFFFF", "#EF4135"], vertical=True),
    "gb": united_kingdom(),
    "it": stripes(["#009246", "#FFFFFF", "#CE2B37"], vertical=True),
    "jp": '<rect width="150" height="100" fill="#FFFFFF"/><circle cx="75" cy="50" r="30" fill="#BC002D"/>',
    "nl": stripes(["#AE1C28", "#FFFFFF", "#21468B"]),
    "ru": stripes(["#FFFFFF", "#0039A6", "#D52B1E"]),
    "se": '<rect width="150" height="100" fill="#006AA7"/><rect x="47" width="19" height="100" fill="#FECC00"/>'
          '<rect y="40" width="150" height="20" fill="#FECC00"/>',
    "us": united_states(),
}


def draw_pictures():
    picture("ChestRoom/coin", 96, COIN)
    picture("ChestRoom/key", 128, KEY)
    picture("ChestRoom/chest", 256, CHEST)
    picture("ChestRoom/skin", 160, SKIN)
    picture("ChestRoom/glow", 256, GLOW)
    picture("ChestRoom/burst", 256, BURST)
    picture("ChestRoom/ad", 96, PLAY)
    picture("Missions/gem", 96, GEM)
    picture("Missions/scroll", 128, SCROLL)
    picture("Rate/star", 128, STAR.format(fill="#C8D1DB"))
    picture("Rate/star_lit", 128, STAR.format(fill="#FFC83D"))
    picture("Leaderboard/trophy", 128, TROPHY)
    for name, body in list(FLAGS.items()) + list(COUNTRY_FLAGS.items()):
        picture(f"flags/{name}", 40, body, width=60)
    # A mission's icon is the picture named by its id.
    icons = {"get-ranks": TROPHY, "put-out-fires": FIRE, "play-levels": CLOCK, "win-levels": FLAG_CHECK,
             "throw-water": DROP, "find-keys": KEY, "buy-upgrades": WRENCH}
    for mid, body in icons.items():
        picture(mid, 128, body)


# ---------------------------------------------------------------- UI pieces


def call(target, component, method, argument=None):
    c = {"target": target, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def button(name, rect, color, text, size, calls, children=None, comps=None, active=True, sprite=None, key=None):
    return ui(name, [rect, img(color, True, sprite), {"type": "Button", "fields": {"onClick": calls}}] + (comps or []),
              [label("Label", text, size, key=key)] + (children or []), active=active)


# ------------------------------------------------------------ 3D pieces


# ----------------------------------------------------------------- the key

def key_template():
    gold = material("Key", "Gold", "#FFC83D")
    glint = material("Key", "Glint", "#FFF6B0", lit=False)
    # Lying a little above the ground, upright so it reads from the follow camera.
    model = {"name": "Model", "position": [0, 0.9, 0],
             "components": [{"type": "Animator", "fields": {"controller": "Animation/KeyIdle"}}],
             "children": [
                 {"name": "Spin", "children": [
                     part("BowTop", "Cube", (0, 0.42, 0), (0.5, 0.1, 0.1), gold),
                     part("BowBottom", "Cube", (0, 0.06, 0), (0.5, 0.1, 0.1), gold),
                     part("BowLeft", "Cube", (-0.2, 0.24, 0), (0.1, 0.42, 0.1), gold),
                     part("BowRight", "Cube", (0.2, 0.24, 0), (0.1, 0.42, 0.1), gold),
                     part("Shaft", "Cube", (0, -0.4, 0), (0.1, 0.9, 0.1), gold),
                     part("ToothA", "Cube", (0.12, -0.7, 0), (0.18, 0.08, 0.1), gold),
                     part("ToothB", "Cube", (0.1, -0.52, 0), (0.14, 0.08, 0.1), gold),
                 ]},
             ]}
    sparkles = [part(f"Sparkle{i}", "Sphere", pos, (0.16, 0.16, 0.16), glint, shadows=False)
                for i, pos in enumerate([(0.5, 1.3, 0), (-0.45, 1.0, 0.2), (0.2, 0.5, -0.4), (-0.2, 1.6, -0.2),
                                         (0.0, 0.2, 0.45)])]
    fx = {"name": "Fx", "active": False,
          "components": [{"type": "Animator", "fields": {"controller": "Animation/KeyBurst"}}],
          "children": [{"name": "Burst", "children": sparkles}]}
    return {"name": "Key",
            "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "center": [0, 0.9, 0], "radius": 1.2}},
                {"type": "Key", "fields": {"model": "Model", "fx": "Fx"}},
            ],
            "children": [model, fx]}


# ------------------------------------------------------------ chest room

CHEST_W, CHEST_H = 300, 300


def chest(i, x, y):
    path = f"ChestRoom/Bottom/Chests/Chest{i + 1}"
    return ui(f"Chest{i + 1}", [
        rt((0.5, 0), pivot=(0.5, 0.5), pos=(x, y), size=(CHEST_W, CHEST_H)),
        img("#00000000", True),
        {"type": "Button", "fields": {"onClick": [call("ChestRoom", "ChestRoom", "OpenChestAt", i)]}},
        {"type": "ChestItemView"},
    ], [
        # 0: the best-prize marker behind the opened chest
        ui("Special", [rt(size=(CHEST_W + 60, CHEST_H + 60)), img("#FFFFFFFF", sprite="ChestRoom/burst")],
           active=False),
        # 1: the closed chest
        ui("Closed", [rt(size=(250, 250)), img("#FFFFFFFF", sprite="ChestRoom/chest")]),
        # 2: the coin prize; child 0 is the amount
        ui("Gems", [rt(size=(CHEST_W, CHEST_H))], [
            label("Amount", "0", 64, rt((0, 0), (1, 0), (0.5, 0), (0, 20), (0, 90)), "#FFFFFFFF"),
            ui("Coin", [rt(pos=(0, 40), size=(150, 150)), img("#FFFFFFFF", sprite="ChestRoom/coin")]),
        ], active=False),
        # 3: the outfit prize; child 0 is the model's stand-in picture
        ui("Item", [rt(size=(CHEST_W, CHEST_H))], [
            ui("Model", [rt(pos=(0, 40), size=(170, 170)), img("#FFFFFFFF", sprite="ChestRoom/skin")]),
            label("Label", "SKIN!", 56, rt((0, 0), (1, 0), (0.5, 0), (0, 20), (0, 90)), "#FFE066FF", key="chest.skin"),
        ], active=False),
        # 4: the glow of a chest still waiting
        ui("Glow", [rt(pos=(0, -10), size=(CHEST_W, 120)), img("#FFFFFF99", sprite="ChestRoom/glow")]),
        # 5: the offer to open one chest for watching an ad
        ui("AdOpen", [rt((1, 1), pivot=(1, 1), pos=(0, 0), size=(96, 96)), img("#FFFFFFFF", True, "ChestRoom/ad"),
                      {"type": "Button", "fields": {"onClick": [call(f"{path}/AdOpen", "RewardedAction", "Show")]}},
                      {"type": "RewardedAction",
                       "fields": {"onRewarded": [call("ChestRoom", "ChestRoom", "OpenChestByRVAt", i)]}}]),
    ])


def chest_room_scene():
    chests = []
    for i in range(6):
        col, row = i % 3, i // 3
        chests.append(chest(i, -330 + col * 330, 740 - row * 340))
    # The transparent cover keeps touches off the level below, whose warm-up
    # would take a touch in the prize window for the start of play.
    canvas = ui("ChestRoom", [
        stretch(), {"type": "Canvas", "fields": {"sortingOrder": 150}}, img("#00000000", True),
        {"type": "ChestRoom", "fields": {
            "chestWraper": "ChestRoom/Bottom/Chests", "previewWraper": "Stage/PreviewWraper",
            "gemsModel": "Stage/GemsModel", "key": "ChestRoom/Top/Key/Icon",
            "getMoreKeyButton": "ChestRoom/Bottom/GetMoreKey", "closeButton": "ChestRoom/Bottom/Close",
            "gemText": "ChestRoom/Top/Coins/Text", "guideText": "ChestRoom/Bottom/Guide",
            "surprise": "ChestRoom/Window/Surprise"}},
    ], [
        ui("Top", [rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 280)), img("#3A1C5CFF", True)], [
            label("Title", "TREASURE ROOM", 80, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(900, 110)),
                  key="chest.title"),
            ui("Coins", [rt((0, 0), pivot=(0, 0), pos=(40, 24), size=(340, 100)), img("#00000055")], [
                ui("Icon", [rt((0, 0.5), pivot=(0, 0.5), pos=(12, 0), size=(76, 76)),
                            img("#FFFFFFFF", sprite="ChestRoom/coin")]),
                label("Text", "0", 58, rt((0, 0), (1, 1), pos=(44, 0), size=(-100, 0))),
            ]),
            ui("Key", [rt((1, 0), pivot=(1, 0), pos=(-40, 24), size=(200, 100)), img("#00000055")], [
                ui("Icon", [rt(size=(130, 130)), img("#FFFFFFFF", sprite="ChestRoom/key")]),
            ]),
        ]),
        ui("Window", [rt((0, 1), (1, 1), (0.5, 1), (0, -280), (0, 640))], [
            label("Caption", "BEST PRIZE", 54, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(700, 80)),
                  "#FFE066FF", key="chest.bestPrize"),
            ui("Surprise", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(700, 150)), img("#E63946FF")],
               [label("Label", "NEW SKIN!", 88, key="chest.surprise")], active=False),
        ]),
        ui("Bottom", [rt((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 1000)), img("#4B2674FF", True)], [
            ui("Chests", [stretch()], chests),
            label("Guide", "Tap a chest to open it!", 54, rt((0.5, 0), pivot=(0.5, 0.5), pos=(0, 150), size=(900, 100)),
                  "#FFE9A8FF", key="chest.guide"),
            button("GetMoreKey", rt((0.5, 0), pivot=(0.5, 0.5), pos=(-230, 150), size=(420, 140)), "#7B4DFFFF",
                   "+1 KEY", 56, [call("ChestRoom/Bottom/GetMoreKey", "RewardedAction", "Show")], key="chest.moreKey",
                   children=[ui("Ad", [rt((0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(80, 80)),
                                       img("#FFFFFFFF", sprite="ChestRoom/ad")])],
                   comps=[{"type": "RewardedAction",
                           "fields": {"onRewarded": [call("ChestRoom", "ChestRoom", "GetMoreKey")]}}],
                   active=False),
            button("Close", rt((0.5, 0), pivot=(0.5, 0.5), pos=(230, 150), size=(420, 140)), "#2BB673FF",
                   "CONTINUE", 56, [call("ChestRoom", "ChestRoom", "Close")], active=False, key="chest.continue"),
        ]),
    ])
    # The prize stands far below the level, seen by the room's own camera,
    # which paints over the level behind the room.
    gold = material("ChestRoom", "Gold", "#FFC83D")
    gold_dark = material("ChestRoom", "GoldDark", "#E0A800")
    plinth = material("ChestRoom", "Plinth", "#9A6FD0")
    coins = []
    stacks = [(0, 0, 7), (-0.55, 0.2, 5), (0.55, 0.15, 5), (-0.2, -0.5, 4), (0.3, -0.45, 3), (-0.85, -0.25, 2),
              (0.85, -0.3, 2)]
    for s, (x, z, h) in enumerate(stacks):
        for k in range(h):
            coins.append(part(f"Coin{s}_{k}", "Cylinder", (x, 0.06 + 0.12 * k, z), (0.5, 0.05, 0.5),
                              gold if k % 2 == 0 else gold_dark, rot=(0, 17 * k, 0), layer=UI_LAYER))
    stage = {"name": "Stage", "position": [0, -500, 0], "layer": UI_LAYER, "children": [
        part("Plinth", "Cylinder", (0, -0.15, 0), (2.6, 0.15, 2.6), plinth, layer=UI_LAYER),
        {"name": "GemsModel", "layer": UI_LAYER, "rotation": [0, 20, 0], "children": coins},
        {"name": "PreviewWraper", "layer": UI_LAYER, "rotation": [0, 160, 0]},
        # The room is seen on its own: it brings its own light.
        {"name": "RoomLight", "rotation": [35, -30, 0],
         "components": [{"type": "Light", "fields": {"color": "#FFF4E0FF", "intensity": 1.1}}]},
        {"name": "RoomCamera", "position": [0, 0.1, -9.8], "rotation": [0.5, 0, 0],
         "components": [{"type": "Camera", "fields": {
             "fieldOfView": 40, "clearFlags": "SolidColor", "backgroundColor": "#5B2A86FF", "depth": 10,
             "cullingMask": [UI_LAYER], "nearClipPlane": 0.1, "farClipPlane": 40}}]},
    ]}
    return {"nodes": [canvas, stage]}


# --------------------------------------------------------------- missions

DEFINITIONS = [
    # id, name, description, min, max (exclusive), multiple
    ("get-ranks", "Climber", "Climb {0} ranks", 1, 4, 50),
    ("put-out-fires", "Fire Crew", "Put out {0} fires", 2, 6, 5),
    ("play-levels", "On Duty", "Play {0} levels", 3, 7, 1),
    ("win-levels", "Hero of the Day", "Win {0} levels", 2, 5, 1),
    ("throw-water", "Soaker", "Spray {0} water", 2, 5, 50),
    ("find-keys", "Treasure Hunter", "Keys to find: {0}", 1, 3, 1),
    ("buy-upgrades", "Well Equipped", "Buy {0} upgrades", 1, 4, 1),
]


def achievement_data():
    return {"achievements": [{"id": i, "name": n, "description": d, "minRequire": a, "maxRequire": b,
                              "multipleRequire": m} for i, n, d, a, b, m in DEFINITIONS]}


def mission_row(i):
    p = f"Menu/Card/Rows/Row{i + 1}"
    return ui(f"Row{i + 1}", [
        rt((0, 1), (1, 1), (0.5, 1), (0, -20 - i * 250), (-60, 230)), img("#F4F7FBFF"),
        {"type": "MissionItemView", "fields": {
            "nameText": f"{p}/Name", "descText": f"{p}/Desc", "progressText": f"{p}/Progress",
            "iconImage": f"{p}/Icon", "claimButton": f"{p}/Claim", "collectAnimation": f"{p}/Claim/Burst",
            "completedObject": f"{p}/Done"}},
    ], [
        ui("Icon", [rt((0, 0.5), pivot=(0, 0.5), pos=(24, 0), size=(150, 150)), img("#FFFFFFFF")]),
        label("Name", "", 50, rt((0, 1), (1, 1), (0, 1), (200, -24), (-470, 64)), "#14324AFF", "MiddleLeft"),
        label("Desc", "", 38, rt((0, 1), (1, 1), (0, 1), (200, -92), (-470, 56)), "#5A6B7BFF", "MiddleLeft"),
        label("Progress", "0/1", 40, rt((0, 0), (1, 0), (0, 0), (200, 22), (-470, 50)), "#2D9CDBFF", "MiddleLeft"),
        ui("Claim", [rt((1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(240, 130)), img("#2BB673FF", True),
                     {"type": "Button", "fields": {"onClick": [call(p, "MissionItemView", "OnClaimClick")],
                                                   "disabledColor": "#B0B7BF99"}}], [
            label("Label", "50", 54, rt((0, 0), (1, 1), pos=(30, 0), size=(-60, 0))),
            ui("Gem", [rt((0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(64, 64)), img("#FFFFFFFF", sprite="Missions/gem")]),
            ui("Burst", [rt(size=(10, 10)),
                         {"type": "CollectAnimation", "fields": {"target": "GemTarget", "amount": 8,
                                                                 "radius": 140, "moveSpeed": 2200}}],
               [ui("Icon", [rt(size=(70, 70)), img("#FFFFFFFF", sprite="Missions/gem")])]),
        ]),
        ui("Done", [rt((1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(240, 130)), img("#DDE8F4FF")],
           [label("Label", "DONE", 50, color="#2BB673FF", key="missions.done")], active=False),
    ])


def missions_overlay():
    # Its own root and canvas: the HUD brings it in once and it stays for the run.
    menu = ui("Menu", [stretch(), img("#000000B3", True)], [
        ui("Card", [rt(size=(980, 1120)), img("#FFFFFFFF")], [
            label("Title", "DAILY MISSIONS", 76, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(900, 100)),
                  "#14324AFF", key="missions.title"),
            label("Hint", "New missions every day", 38, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -140), size=(900, 50)),
                  "#5A6B7BFF", key="missions.hint"),
            ui("Rows", [rt((0, 1), (1, 1), (0.5, 1), (0, -210), (0, 760))], [mission_row(i) for i in range(3)]),
            button("Close", rt((1, 1), pivot=(0.5, 0.5), pos=(-20, -20), size=(110, 110)), "#E63946FF", "X", 60,
                   [call("", "Achievement", "CloseMenu")]),
        ]),
    ], active=False)
    notice = ui("Notice", [rt((0.5, 1), pivot=(0.5, 0.5), pos=(0, -480), size=(900, 220)), img("#14324AF0")], [
        ui("Icon", [rt((0, 0.5), pivot=(0, 0.5), pos=(30, 0), size=(160, 160)), img("#FFFFFFFF")]),
        label("Title", "MISSION COMPLETE!", 40, rt((0, 1), (1, 1), (0, 1), (220, -20), (-250, 50)), "#FFE066FF",
              "MiddleLeft", key="missions.complete"),
        label("Name", "", 54, rt((0, 1), (1, 1), (0, 1), (220, -76), (-250, 66)), "#FFFFFFFF", "MiddleLeft"),
        label("Desc", "", 38, rt((0, 1), (1, 1), (0, 1), (220, -146), (-250, 50)), "#C9D6EAFF", "MiddleLeft"),
    ])
    return ui("Missions", [
        stretch(), {"type": "Canvas", "fields": {"sortingOrder": 30}},
        {"type": "Animator", "fields": {"controller": "Animation/AchievementNotice", "unscaledTime": True}},
        {"type": "Achievement", "fields": {
            "achievementList": "AchievementData", "menu": "Menu", "animator": "",
            "missionName": "Notice/Name", "missionDesc": "Notice/Desc", "missionIcon": "Notice/Icon"}},
        {"type": "AchievementReporter"},
    ], [
        # Where the flying gems land: the gem counter of the level's top bar.
        ui("GemTarget", [rt((1, 1), pivot=(0.5, 0.5), pos=(-170, -155), size=(10, 10))]),
        notice,
        menu,
    ])


def mission_button():
    return ui("MissionButton", [
        rt((0, 0), pivot=(0, 0), pos=(40, 420), size=(200, 150)), img("#2D9CDBFF", True),
        {"type": "Button", "fields": {"onClick": [call("MissionButton", "MissionButton", "Open")]}},
        {"type": "MissionButton", "fields": {"noticeAnimation": "MissionButton/Badge"}},
        {"type": "HideOnLevelStart"},
    ], [
        ui("Icon", [rt((0.5, 1), pivot=(0.5, 1), pos=(0, -8), size=(84, 84)), img("#FFFFFFFF", sprite="Missions/scroll")]),
        label("Label", "MISSIONS", 34, rt((0, 0), (1, 0), (0.5, 0), (0, 8), (0, 50)), key="hud.missions"),
        ui("Badge", [rt((1, 1), pivot=(0.5, 0.5), pos=(-10, -10), size=(56, 56)), img("#E63946FF"),
                     {"type": "Animator", "fields": {"controller": "Animation/UIPop", "unscaledTime": True}}],
           [label("Mark", "!", 40)], active=False),
    ])


# ------------------------------------------------------------ rating prompt

def rate_prompt():
    stars = []
    for i in range(5):
        stars.append(ui(f"Star{i + 1}", [
            rt(pos=(-320 + i * 160, 0), size=(140, 140)), img("#FFFFFFFF", True, "Rate/star"),
            {"type": "Button", "fields": {"onClick": [call("RatePrompt", "Rate", "OnStarClick", i)]}},
        ], [ui("Lit", [stretch(), img("#FFFFFFFF", sprite="Rate/star_lit")], active=(i == 0))]))
    return ui("RatePrompt", [stretch(), {"type": "Rate", "fields": {
        "starGroup": "RatePrompt/Panel/Card/Stars", "content": "RatePrompt/Panel", "levelRequire": 8}}], [
        ui("Panel", [stretch(), img("#000000B3", True)], [
            ui("Card", [rt(size=(920, 760)), img("#FFFFFFFF")], [
                label("Title", "ENJOYING THE GAME?", 68, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(860, 100)),
                      "#14324AFF", key="rate.title"),
                label("Hint", "Tap a star to rate it", 44, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -160), size=(860, 60)),
                      "#5A6B7BFF", key="rate.hint"),
                ui("Stars", [rt(pos=(0, 20), size=(800, 160))], stars),
                button("Confirm", rt((0.5, 0), pivot=(0.5, 0), pos=(0, 60), size=(520, 150)), "#2BB673FF", "RATE", 64,
                       [call("RatePrompt", "Rate", "OnRateClick")], key="rate.confirm"),
            ]),
        ], active=False),
    ])


# ---------------------------------------------------------------- the HUD

def key_pickup():
    return ui("CollectKey", [
        rt((0, 1), pivot=(0.5, 0.5), pos=(110, -300), size=(150, 150)),
        {"type": "Animator", "fields": {"controller": "Animation/CollectKey", "unscaledTime": True}},
        {"type": "CollectKeyUI", "fields": {"anim": "CollectKey/Anim"}},
    ], [ui("Anim", [stretch(), img("#00000066")], [
        ui("Icon", [stretch(10), img("#FFFFFFFF", sprite="ChestRoom/key")]),
    ])])


def side_features_hud():
    return ui("SideFeatures", [
        stretch(), {"type": "Canvas", "fields": {"sortingOrder": 20}}, {"type": "ChestRoomFlow"},
        {"type": "MissionsHost", "fields": {"overlay": "UI/Missions"}},
    ], [
        key_pickup(),
        mission_button(),
        rate_prompt(),
        ui("BoardLayer", [stretch(), {"type": "LeaderboardFlow", "fields": {"board": "UI/Leaderboard"}}]),
    ])


# -------------------------------------------------------------- leaderboard

ROWS = 26
ROW_H = 56
LIST_TOP = -120


def rank_row(name, y, colour, text_colour="#14324AFF", extra=None):
    return ui(name, [rt((0, 1), (1, 1), (0.5, 1), (0, y), (-40, ROW_H - 6)), img(colour),
                     {"type": "RankItemView", "fields": {
                         "rankText": f"{{P}}/Rank", "nameText": f"{{P}}/Name", "scoreText": f"{{P}}/Score",
                         "flagImage": f"{{P}}/Flag"}}], [
        label("Rank", "#0", 34, rt((0, 0), (0, 1), (0, 0.5), (16, 0), (170, 0)), text_colour, "MiddleLeft"),
        ui("Flag", [rt((0, 0.5), pivot=(0, 0.5), pos=(196, 0), size=(60, 40)), img("#FFFFFFFF")]),
        label("Name", "", 34, rt((0, 0), (1, 1), (0, 0.5), (276, 0), (-470, 0)), text_colour, "MiddleLeft"),
        label("Score", "0", 34, rt((1, 0), (1, 1), (1, 0.5), (-70, 0), (160, 0)), text_colour, "MiddleRight"),
        ui("Star", [rt((1, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(44, 44)), img("#FFFFFFFF", sprite="Rate/star_lit")]),
    ] + (extra or []))


def fill_paths(node, path):
    # Row references name their own row; the row's path is known only here.
    for c in node["components"]:
        for k, v in list(c.get("fields", {}).items()):
            if isinstance(v, str) and v.startswith("{P}"):
                c["fields"][k] = path + v[3:]
    return node


def leaderboard_panel():
    rows = []
    for i in range(ROWS):
        rows.append(fill_paths(rank_row(f"Row{i + 1}", -i * ROW_H, "#F4F7FBFF" if i % 2 == 0 else "#E6EDF5FF"),
                               f"Card/List/Row{i + 1}"))
    from_row = 23
    player = fill_paths(rank_row("Player", LIST_TOP - from_row * ROW_H, "#FF8C1AFF", "#FFFFFFFF"), "Card/Player")
    player["children"][1]["components"][1]["fields"]["sprite"] = "flags/helio"
    player["children"][2]["components"][1]["fields"]["text"] = "YOU"
    player["children"][2]["components"].append(loc("leaderboard.you"))
    return ui("Leaderboard", [
        stretch(), img("#000000B3", True),
        {"type": "Leaderboard", "fields": {
            "content": "Card/List", "playerRankItem": "Card/Player",
            "flags": [f"flags/{n}" for n in FLAGS], "fromPosition": from_row, "toPosition": 2,
            "delayPlayerRankUp": 0.5, "timePlayerRankUp": 1.0}},
        {"type": "PlayerRankSlide", "fields": {"board": "", "row": "Card/Player"}},
        {"type": "Animator", "fields": {"controller": "Animation/Leaderboard", "unscaledTime": True}},
    ], [
        ui("Card", [rt((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(960, 1640)), img("#FFFFFFFF")], [
            ui("Trophy", [rt((0, 1), pivot=(0, 1), pos=(30, -14), size=(90, 90)),
                          img("#FFFFFFFF", sprite="Leaderboard/trophy")]),
            label("Title", "LEADERBOARD", 72, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(700, 90)), "#14324AFF",
                  key="leaderboard.title"),
            ui("List", [rt((0, 1), (1, 1), (0.5, 1), (0, LIST_TOP), (0, ROWS * ROW_H))], rows),
            player,
        ]),
        button("Continue", rt((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(520, 130)), "#2BB673FF", "CONTINUE", 58, [],
               key="leaderboard.continue"),
    ])


def main():
    draw_pictures()
    write("Key/Key.json", key_template())
    write("scenes/ChestRoom.json", chest_room_scene())
    write("AchievementData.json", achievement_data())
    write("UI/SideFeatures.json", side_features_hud())
    write("UI/Missions.json", missions_overlay())
    write("UI/Leaderboard.json", leaderboard_panel())


if __name__ == "__main__":
    main()
