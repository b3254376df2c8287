#!/usr/bin/env python3
"""Writes the progression content: the skin and arena catalogues with their
templates, materials and ground pictures (Arenas/Textures), the upgrade panel, level bar, shop button and HUD
templates, and the shop, reward and capture scenes.

    python3 tools/MakeProgressionContent.py [assets folder]

It also dresses the gameplay scene (run it after MakeLevels.py and
LevelDressing.py). The preview pictures (Skins/Preview, Arenas/Preview) are
not written here:
the capture scenes render them (test_game_progression_gl writes them when
FF_WRITE_PREVIEWS=1 is set).
"""
import json
import math
import os
import random
import sys

import ContentKit
import Png
from ContentKit import UI_LAYER, img, label, material, part, rt, stretch, ui, write

if len(sys.argv) > 1:
    ContentKit.ASSETS = sys.argv[1]
ASSETS = ContentKit.ASSETS


# ---------------------------------------------------------------- 3D pieces


# ------------------------------------------------------------------- skins
# Each skin is the firefighter's body (the proportions of the player's model,
# so it fits the player's collider) in its own colours, with its own helmet
# and gear. The template's root carries the animator the shop previews.

SKINS = [
    # id, suit, stripe, helmet colour, boots, helmet style, gear
    ("Classic", "#E63946", "#FFD23F", "#FFD23F", "#2B2D42", "dome", []),
    ("Night", "#1D3557", "#B8F400", "#111418", "#0B0C10", "dome", ["visor"]),
    ("Forest", "#556B2F", "#FF8C1A", "#C8A165", "#4A3B2A", "ranger", ["scarf"]),
    ("Arctic", "#F1F5F9", "#2D9CDB", "#BFE3F5", "#5C6B7A", "hood", ["goggles"]),
    ("Desert", "#D9B382", "#8B5A2B", "#EADBC8", "#6B4A2B", "flap", ["shades"]),
    ("Royal", "#6A0DAD", "#FFD700", "#FFD700", "#2A0A3D", "crest", ["cape"]),
    ("Rescue", "#FF7F11", "#FFFFFF", "#FFFFFF", "#333333", "cross", ["backpack"]),
    ("Chief", "#22223B", "#E63946", "#FFFFFF", "#111111", "chief", ["shoulders"]),
    ("Volcano", "#B0B7BF", "#FF6B00", "#C9CED6", "#555B61", "heat", ["gloves"]),
]


# The attachments ("Opt_" nodes of Models/Firefighter.glb) each skin wears;
# tools/Models/check.py reads the same list.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Models", "skins.json"), encoding="utf-8") as f:
    SKIN_ATTACHMENTS = json.load(f)


def skin_template(sid, suit, stripe, helmet, boots, style, gear):
    """The shared firefighter model in the skin's colours with its own
    helmet and gear: material slots of the model get the skin's materials,
    and the skin's attachments show."""
    f = "Skins"
    slots = {
        "Suit": material(f, f"{sid}Suit", suit),
        "Stripe": material(f, f"{sid}Stripe", stripe),
        "Helmet": material(f, f"{sid}Helmet", helmet),
        "Boots": material(f, f"{sid}Boots", boots),
        "Skin": material(f, "Skin", "#F2C7A5"),
        "Eyes": material(f, "Dark", "#1E2430"),
    }
    if style == "cross":
        slots["Red"] = material(f, "Red", "#D62828")
    if style == "chief":
        slots["Gold"] = material(f, "Gold", "#FFD23F")
    if style == "heat":
        slots["GoldVisor"] = material(f, "GoldVisor", "#FFB703")
    if style == "crest":
        slots["Crest"] = material(f, "Crest", "#C1121F")
    if style == "hood":
        slots["Fur"] = material(f, "Fur", "#FFFFFF")
    gear_slots = {"visor": ("Visor", "Visor", "#9AD1F5"), "scarf": ("Scarf", "Scarf", "#2E7D32"),
                  "goggles": ("Goggles", "Goggles", "#FF8C1A"), "cape": ("Cape", "Cape", "#C1121F"),
                  "backpack": ("Pack", "Pack", "#C1121F"), "shoulders": ("Gold", "Gold", "#FFD23F"),
                  "gloves": ("Gloves", "Gloves", "#FF6B00")}
    for g in gear:
        if g == "shades":
            slots["Shades"] = slots["Eyes"]
        elif g in gear_slots:
            slot, name, colour = gear_slots[g]
            slots[slot] = material(f, name, colour)
    model = {"type": "ModelRenderer", "fields": {
        "model": "Models/Firefighter",
        "attachments": SKIN_ATTACHMENTS[sid],
        "materials": [{"slot": k, "material": v} for k, v in slots.items()]}}
    return {"name": sid,
            "components": [{"type": "Animator", "fields": {"controller": "Animation/Firefighter"}}, model]}


# ------------------------------------------------------------------ arenas
# An arena dresses the land around a level: the ground under it, the sky and
# fog colours, and backdrop props beyond the reach of the hose (no colliders,
# so neither the aim probe nor the navigation mesh sees them).

ARENAS = ["CityBlock", "Suburb", "ForestCamp", "Harbour"]


# Ground pictures, tileable, drawn here. The light in the levels lifts a
# level surface by about a third, so a picture holds the colour it should
# read as divided by that: warm sand paving comes out creamy, not white
# (a near-white ground would read as a panel over the level), and the greens
# stay yellow-green, clear of the green of the win card.

def noise(x, y, seed):
    """A repeatable value in [0, 1) per integer cell."""
    h = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def shade(colour, k):
    return tuple(max(0, min(255, int(c * k))) for c in colour)


def ground_picture(name, size, pixel):
    Png.write(os.path.join(ASSETS, f"Arenas/Textures/{name}.png"), size, size,
              lambda x, y: bytes(pixel(x, y)) + b"\xff")
    return f"Arenas/Textures/{name}"


def paving_picture():
    # Four metres square: rows of two-by-one slabs in a running bond, sand
    # with now and then a rose or cream slab, thin darker joints.
    n, row, slab = 256, 64, 128
    tones = [(166, 152, 132)] * 6 + [(172, 142, 130), (172, 160, 138)]

    def pixel(x, y):
        r = y // row
        shift = (r % 2) * slab // 2
        k = ((x + shift) % n) // slab
        sx, sy = (x + shift) % slab, y % row
        if sx < 3 or sy < 3:
            return shade(tones[0], 0.84)
        tone = tones[int(noise(r, k, 7) * len(tones))]
        return shade(tone, 0.97 + 0.05 * noise(r, k, 3) + 0.025 * noise(x, y, 11))

    return ground_picture("CityPaving", n, pixel)


def lawn_picture():
    # Eight metres square: mown stripes four metres wide, a fleck of grass.
    n = 128

    def pixel(x, y):
        band = (x // (n // 2)) % 2
        base = (146, 170, 100) if band else (138, 162, 94)
        return shade(base, 0.96 + 0.07 * noise(x, y, 5))

    return ground_picture("SuburbLawn", n, pixel)


def concrete_picture():
    # Eight metres square: two-metre cast slabs with their joints, a few
    # stains, and the painted line of a loading bay along one edge.
    n, slab = 256, 64

    def pixel(x, y):
        if 6 <= x < 12:
            return (188, 168, 92)
        sx, sy = x % slab, y % slab
        if sx < 2 or sy < 2:
            return (122, 118, 110)
        base = shade((160, 154, 142), 0.96 + 0.05 * noise(x // slab, y // slab, 2))
        return shade(base, 0.97 + 0.04 * noise(x // 4, y // 4, 9) + 0.02 * noise(x, y, 4))

    return ground_picture("HarbourConcrete", n, pixel)


def forest_picture():
    # Four metres square: the camp's trodden earth in soft patches, a few
    # darker flecks of needles.
    n = 128

    def pixel(x, y):
        if noise(x // 2, y // 2, 8) > 0.975:
            return (118, 102, 78)
        patch = 0.5 * noise(x // 16, y // 16, 6) + 0.5 * noise((x + 8) // 16, (y + 8) // 16, 6)
        return shade((152, 136, 106), 0.94 + 0.08 * patch + 0.02 * noise(x, y, 1))

    return ground_picture("ForestDirt", n, pixel)


def ring(rng, count, r0, r1):
    for i in range(count):
        a = (i + rng.uniform(-0.3, 0.3)) / count * 2 * math.pi
        r = rng.uniform(r0, r1)
        yield math.sin(a) * r, math.cos(a) * r, math.degrees(a)


def arena_template(aid):
    f = "Arenas"
    rng = random.Random(aid)
    props = []
    if aid == "CityBlock":
        look = dict(skyTopColor="#4F7CC9FF", skyHorizonColor="#D3E0EDFF", skyGroundColor="#8A9098FF",
                    ambientLight="#A4AEBCFF", ambientGroundLight="#5E5A55FF", fogColor="#C9D4E0FF")
        ground = material(f, "CityGround", "#FFFFFF", texture=paving_picture(), scale=[40, 40])
        kerb = material(f, "CityKerb", "#B3A894")
        colours = ["#E8D5B7", "#C9D6EA", "#F2B5A0", "#B8C4A9", "#D9C2E9", "#F0E0A0"]
        window = material(f, "CityWindow", "#3C5A78")
        lawn = material(f, "CityLawn", "#94B464")
        for i, (x, z, a) in enumerate(ring(rng, 26, 40, 62)):
            h = rng.uniform(10, 28)
            w = rng.uniform(7, 11)
            mat = material(f, f"CityTower{i % len(colours)}", colours[i % len(colours)])
            # Each tower stands in a little garden: lawn inside a stone kerb.
            props.append(part(f"Slab{i}", "Cube", (x, 0.08, z), (w + 3, 0.16, w + 3), kerb, rot=(0, a, 0),
                              shadows=False))
            props.append(part(f"Garden{i}", "Cube", (x, 0.09, z), (w + 2.4, 0.16, w + 2.4), lawn, rot=(0, a, 0),
                              shadows=False))
            props.append(part(f"Tower{i}", "Cube", (x, h / 2, z), (w, h, w), mat, rot=(0, a, 0)))
            props.append(part(f"Windows{i}", "Cube", (x, h * 0.55, z), (w + 0.1, h * 0.7, w * 0.55), window,
                              rot=(0, a, 0), shadows=False))
    elif aid == "Suburb":
        look = dict(skyTopColor="#3F97F2FF", skyHorizonColor="#E2F3FFFF", skyGroundColor="#7FA36BFF",
                    ambientLight="#AFC4D6FF", ambientGroundLight="#60704FFF", fogColor="#DCEEFFFF")
        ground = material(f, "SuburbLawn", "#FFFFFF", texture=lawn_picture(), scale=[20, 20])
        roofs = ["#B5483A", "#4A5A7A", "#7A4A3A", "#3F6E5A"]
        walls = ["#FFF4E0", "#F7D9C4", "#DDE8F4", "#FBE9A7"]
        fence = material(f, "SuburbFence", "#FFFFFF")
        for i, (x, z, a) in enumerate(ring(rng, 18, 38, 55)):
            wall = material(f, f"SuburbWall{i % 4}", walls[i % 4])
            roof = material(f, f"SuburbRoof{i % 4}", roofs[(i + 1) % 4])
            props.append(part(f"House{i}", "Cube", (x, 2.2, z), (7, 4.4, 6), wall, rot=(0, a, 0)))
            props.append(part(f"Roof{i}", "Cube", (x, 4.9, z), (5.2, 5.2, 6.4), roof, rot=(45, a, 0)))
        for i, (x, z, a) in enumerate(ring(rng, 60, 33, 33.5)):
            props.append(part(f"Picket{i}", "Cube", (x, 0.5, z), (0.15, 1.0, 0.15), fence, shadows=False))
    elif aid == "ForestCamp":
        look = dict(skyTopColor="#3D5A80FF", skyHorizonColor="#F4B183FF", skyGroundColor="#5B4636FF",
                    ambientLight="#B09A8AFF", ambientGroundLight="#4A3A2EFF", fogColor="#E8C9A8FF")
        ground = material(f, "ForestFloor", "#6A8A4A")
        dirt = material(f, "ForestDirt", "#FFFFFF", texture=forest_picture(), scale=[15, 15])
        trunk = material(f, "ForestTrunk", "#6B4A2B")
        pine = material(f, "ForestPine", "#2F5D3A")
        pine2 = material(f, "ForestPineLight", "#3E7A46")
        props.append(part("Clearing", "Cylinder", (0, -0.004, 0), (60, 0.002, 60), dirt, shadows=False))
        for i, (x, z, a) in enumerate(ring(rng, 44, 36, 70)):
            s = rng.uniform(0.8, 1.5)
            props.append(part(f"Trunk{i}", "Cylinder", (x, 1.5 * s, z), (0.6 * s, 1.5 * s, 0.6 * s), trunk))
            props.append(part(f"Pine{i}", "Cone", (x, 4.5 * s, z), (4.2 * s, 5 * s, 4.2 * s), pine if i % 2 else pine2))
        tents = [material(f, "TentOrange", "#F28C28"), material(f, "TentBlue", "#2F7DC1")]
        for i, (x, z, a) in enumerate(ring(rng, 5, 31, 34)):
            props.append(part(f"Tent{i}", "Cone", (x, 1.2, z), (3.2, 2.4, 3.2), tents[i % 2], rot=(0, a, 0)))
        log = material(f, "ForestLog", "#5A3B22")
        props.append(part("LogA", "Cylinder", (-30, 0.3, 8), (0.5, 1.6, 0.5), log, rot=(0, 0, 90)))
        props.append(part("LogB", "Cylinder", (31, 0.3, -6), (0.5, 1.8, 0.5), log, rot=(90, 30, 0)))
    else:  # Harbour
        look = dict(skyTopColor="#6C8EADFF", skyHorizonColor="#D9E2EAFF", skyGroundColor="#56697AFF",
                    ambientLight="#A7B3BFFF", ambientGroundLight="#4D5660FF", fogColor="#CBD5DDFF")
        ground = material(f, "HarbourConcrete", "#FFFFFF", texture=concrete_picture(), scale=[20, 20])
        water = material(f, "HarbourWater", "#2F6690")
        props.append(part("Sea", "Plane", (0, -0.3, 95), (16, 1, 10), water, shadows=False))
        props.append(part("Quay", "Cube", (0, -0.2, 45), (160, 0.6, 1.2), material(f, "HarbourQuay", "#6E767B")))
        boxes = ["#C0392B", "#2471A3", "#229954", "#D68910", "#7D3C98"]
        for i in range(24):
            x = -70 + (i % 12) * 12 + rng.uniform(-1, 1)
            z = -45 if i < 12 else rng.choice([-58, 38])
            mat = material(f, f"Container{i % 5}", boxes[i % 5])
            high = 1 + (i * 7) % 3
            for k in range(high):
                props.append(part(f"Container{i}_{k}", "Cube", (x, 1.3 + 2.6 * k, z), (6, 2.6, 2.5), mat))
        crane = material(f, "HarbourCrane", "#F4C430")
        for i, x in enumerate((-40, 0, 40)):
            props.append(part(f"CraneLegL{i}", "Cube", (x - 4, 9, 42), (1, 18, 1), crane))
            props.append(part(f"CraneLegR{i}", "Cube", (x + 4, 9, 42), (1, 18, 1), crane))
            props.append(part(f"CraneBoom{i}", "Cube", (x, 18, 48), (1.2, 1.2, 22), crane))
        bollard = material(f, "HarbourBollard", "#2B2B2B")
        for i in range(14):
            props.append(part(f"Bollard{i}", "Cylinder", (-65 + i * 10, 0.4, 44), (0.5, 0.4, 0.5), bollard))
    fields = {k: v for k, v in look.items()}
    fields["tintFog"] = True
    # A hair below the level's own ground pieces, so they never fight it.
    children = [part("Ground", "Plane", (0, -0.01, 0), (16, 1, 16), ground, shadows=True)]
    children.append({"name": "Props", "children": props})
    return {"name": aid, "components": [{"type": "ArenaLook", "fields": fields}], "children": children}


# ---------------------------------------------------------------------- UI


def button(name, rect, color, text, size, calls, extra_children=None, extra_comps=None, key=None):
    comps = [rect, img(color, True), {"type": "Button", "fields": {"onClick": calls}}]
    comps += extra_comps or []
    return ui(name, comps, [label("Label", text, size, key=key)] + (extra_children or []))


# Each row's icon is a tile in the row's colour (red, blue, green, orange)
# with a white glyph, drawn whole in its SVG, so the image is left untinted.
UPGRADES = [("Pipe", "PipeLength", "HOSE", "Icons/upgrade_hose", "upgrades.pipe"),
            ("Range", "WaterRange", "RANGE", "Icons/upgrade_range", "upgrades.range"),
            ("Amount", "WaterAmount", "TANK", "Icons/upgrade_tank", "upgrades.amount"),
            ("Quality", "WaterQuality", "POWER", "Icons/upgrade_power", "upgrades.quality")]


def upgrade_panel():
    rows = []
    for i, (name, utype, title, icon, title_key) in enumerate(UPGRADES):
        rows.append(ui(name, [
            rt((i / 4, 0), ((i + 1) / 4, 1), size=(-24, 0)),
            img("#FFFFFFEE", True),
            {"type": "Button", "fields": {}},
            {"type": "UpgradeButton", "fields": {
                "type": utype, "levelFormatKey": "upgrades.level",
                "priceText": f"{name}/PriceGroup/Price", "levelText": f"{name}/Level",
                "priceGroup": f"{name}/PriceGroup", "rvGroup": f"{name}/RvGroup"}},
        ], [
            ui("Icon", [rt((0.5, 1), pivot=(0.5, 1), pos=(0, -18), size=(96, 96)),
                        img("#FFFFFFFF", sprite=icon)]),
            label("Title", title, 40, rt((0, 1), (1, 1), (0.5, 1), (0, -120), (0, 50)), "#14324AFF",
                  key=title_key),
            label("Level", "LVL <b>1</b>", 36, rt((0, 1), (1, 1), (0.5, 1), (0, -170), (0, 44)), "#5A6B7BFF"),
            ui("PriceGroup", [rt((0, 0), (1, 0), (0.5, 0), (0, 14), (-28, 76)), img("#2BB673FF")], [
                ui("Coin", [rt((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(44, 44)),
                            img("#FFC83DFF", sprite="Icons/coin")]),
                label("Price", "100$", 38, rt((0, 0), (1, 1), (0.5, 0.5), (26, 0), (-60, 0))),
            ]),
            ui("RvGroup", [rt((0, 0), (1, 0), (0.5, 0), (0, 14), (-28, 76)), img("#7B4DFFFF")], [
                ui("Play", [rt((0, 0.5), pivot=(0, 0.5), pos=(12, 0), size=(48, 48)),
                            img("#FFFFFFFF", sprite="Icons/video")]),
                label("Label", "FREE", 38, rt((0, 0), (1, 1), (0.5, 0.5), (26, 0), (-60, 0)), key="upgrades.free"),
            ], active=False),
        ]))
    return ui("UpgradePanel", [rt((0, 0), (1, 0), (0.5, 0), (0, 60), (-48, 300)),
                               {"type": "UpgradePanel"}, {"type": "HideOnLevelStart"}], rows)


def level_bar(dots=5):
    spacing = 170
    width = spacing * (dots - 1)
    children = []
    for i in range(dots):
        x = -width / 2 + i * spacing
        children.append(ui(f"Dot{i + 1}", [rt(pos=(x, 0), size=(96, 96))], [
            ui("Upcoming", [stretch(), img("#C8D1DBFF")]),
            ui("Passed", [stretch(), img("#2BB673FF")], active=False),
            ui("Current", [stretch(-10), img("#FF8C1AFF")], active=False),
            label("Normal", str(i + 1), 44, color="#14324AFF"),
            ui("Special", [rt(size=(70, 70)), img("#FFC83DFF")], rotation=[0, 0, 45], active=False),
        ]))
    return ui("LevelBar", [
        rt((0.5, 1), pivot=(0.5, 1), pos=(0, -350), size=(width + 140, 130)),
        {"type": "CanvasGroup"},
        {"type": "LevelBar", "fields": {"canvasGroup": "", "dotGroup": "Dots", "fill": "Track/Fill",
                                        "startAppearLevel": 1}},
    ], [
        ui("Track", [rt(size=(width, 18)), img("#FFFFFF80")], [
            ui("Fill", [stretch(), img("#FF8C1AFF", type="Filled", fillMethod="Horizontal", fillAmount=0)]),
        ]),
        ui("Dots", [rt(size=(width + 96, 96))], children),
    ])


def shop_button():
    return ui("ShopButton", [
        rt((1, 0), pivot=(1, 0), pos=(-40, 640), size=(200, 150)),
        img("#FF6A00FF", True),
        {"type": "Button", "fields": {"onClick": [{"target": "", "component": "ShopButton", "method": "OpenShop"}]}},
        {"type": "ShopButton", "fields": {"noticeAnimation": "Notice"}},
        {"type": "HideOnLevelStart"},
    ], [
        label("Label", "SHOP", 52, key="hud.shop"),
        ui("Notice", [rt((1, 1), pivot=(0.5, 0.5), pos=(-10, -10), size=(56, 56)), img("#E63946FF"),
                      {"type": "Animator", "fields": {"controller": "Animation/UIPop", "unscaledTime": True}}],
           [label("Mark", "!", 40)], active=False),
    ])


def progression_hud():
    # Templates are given by instance, so each piece can also be used alone.
    return {"name": "ProgressionHUD", "layer": UI_LAYER,
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 10}},
                           {"type": "RewardFlow"}],
            "children": [{"template": "UI/LevelBar", "name": "LevelBar"},
                         {"template": "UI/UpgradePanel", "name": "UpgradePanel"},
                         {"template": "UI/ShopButton", "name": "ShopButton"}]}


# ------------------------------------------------------------------ scenes

SKIN_IDS = [s[0] for s in SKINS]
TILES_PER_PAGE = 6
PAGE_W, PAGE_H = 960, 760


def tile(i):
    col, row = i % 3, (i // 3) % 2
    x = -PAGE_W / 3 + col * PAGE_W / 3
    y = PAGE_H / 4 - row * PAGE_H / 2
    n = f"Tile{i + 1}"
    return ui(n, [
        rt(pos=(x, y), size=(290, 350)),
        img("#FFFFFFFF", True),
        {"type": "Button", "fields": {"onClick": [{"target": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}",
                                                   "component": "ShopItemView", "method": "OnClick"}]}},
        {"type": "ShopItemView", "fields": {
            "ownedObject": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/Owned",
            "lockedObject": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/Locked",
            "selectedObject": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/Selected",
            "vipObject": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/Vip",
            "rvLockObject": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/RvLock",
            "newObject": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/New",
            "icon": f"Shop/Scroll/Content/Page{i // TILES_PER_PAGE + 1}/{n}/Icon"}},
    ], [
        ui("Icon", [rt(pos=(0, 20), size=(250, 250)), img("#FFFFFFFF")]),
        ui("Owned", [rt((0, 0), (1, 0), (0.5, 0), (0, 10), (-20, 50)), img("#DDE8F4FF")]),
        ui("Locked", [rt(pos=(0, 20), size=(250, 250)), img("#14324ACC")], [label("Mark", "?", 120)]),
        ui("Selected", [rt((0, 0), (1, 0), (0.5, 0), (0, 10), (-20, 50)), img("#2BB673FF")],
           [label("Label", "EQUIPPED", 34, key="shop.equipped")], active=False),
        ui("Vip", [rt((0, 1), pivot=(0, 1), pos=(8, -8), size=(80, 40)), img("#FFC83DFF")], active=False),
        ui("RvLock", [rt((1, 1), pivot=(1, 1), pos=(-8, -8), size=(60, 40)), img("#7B4DFFFF")], active=False),
        ui("New", [rt((1, 1), pivot=(1, 1), pos=(-8, -8), size=(96, 46)), img("#E63946FF")],
           [label("Label", "NEW", 32, key="shop.new")], active=False),
    ])


def model_view(camera):
    """What a preview camera draws, over the whole of its parent's rect."""
    return ui("Model", [stretch(), {"type": "RawImage", "fields": {"color": "#FFFFFFFF", "raycastTarget": False,
                                                                  "source": camera}}])


def key_light():
    # The capture scene's light, so a 3D preview looks like the skin's
    # picture on its tile. Lights are global; these screens cover the level or
    # veil it.
    return {"name": "KeyLight", "rotation": [35, 150, 0],
            "components": [{"type": "Light", "fields": {"color": "#FFF4E0FF", "intensity": 1.1, "shadows": "None"}}]}


def turntable():
    return {"type": "Turntable", "fields": {"degreesPerSecond": 30}}


def shop_scene():
    pages = (len(SKIN_IDS) + TILES_PER_PAGE - 1) // TILES_PER_PAGE
    page_nodes = []
    for p in range(pages):
        tiles = [tile(i) for i in range(p * TILES_PER_PAGE, min(len(SKIN_IDS), (p + 1) * TILES_PER_PAGE))]
        page_nodes.append(ui(f"Page{p + 1}", [rt((0, 0), (0, 1), (0, 0.5), (p * PAGE_W, 0), (PAGE_W, 0))], tiles))
    dots = [ui(f"Dot{p + 1}", [rt(pos=(-(pages - 1) * 30 + p * 60, 0), size=(28, 28)), img("#FFFFFFFF")],
               active=(p == 0)) for p in range(pages)]
    canvas = ui("Shop", [
        rt(), {"type": "Canvas", "fields": {"sortingOrder": 100}}, img("#23304AFF", True),
        {"type": "ShopScene", "fields": {
            "unlockButton": "Shop/Unlock", "getCoinButton": "Shop/GetCoin", "priceText": "Shop/Unlock/Price",
            "previewTransform": "PreviewRig/Models", "scroll": "Shop/Scroll",
            "dots": [f"Shop/Dots/Dot{p + 1}" for p in range(pages)],
            "navs": ["Shop/Prev", "Shop/Next"], "rewardCoinAmount": 500, "snapVelocity": 50, "snapForce": 50}},
    ], [
        label("Title", "SKINS", 84, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -60), size=(800, 110)), key="shop.title"),
        ui("Coins", [rt((0, 1), pivot=(0, 1), pos=(40, -60), size=(300, 100)), img("#00000066"),
                     {"type": "GlobalCoin", "fields": {"coinText": "Shop/Coins/Text"}}],
           [ui("Icon", [rt((0, 0.5), pivot=(0, 0.5), pos=(16, 0), size=(64, 64)),
                        img("#FFC83DFF", sprite="Icons/coin")]),
            label("Text", "$0", 56, rt((0, 0), (1, 1), pos=(40, 0), size=(-90, 0)))]),
        button("Close", rt((1, 1), pivot=(1, 1), pos=(-40, -60), size=(110, 110)), "#FFFFFF33", "X", 64,
               [{"target": "Shop", "component": "ShopScene", "method": "Close"}]),
        ui("Preview", [rt((0.5, 1), pivot=(0.5, 1), pos=(0, -185), size=(540, 540)), img("#FFFFFF14")],
           [model_view("PreviewRig/PreviewCamera")]),
        ui("Scroll", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 430), size=(PAGE_W, PAGE_H)), img("#FFFFFF0A", True),
                      {"type": "RectMask2D"},
                      {"type": "ScrollRect", "fields": {"content": "Shop/Scroll/Content", "horizontal": True,
                                                        "vertical": False, "movementType": "Elastic",
                                                        "inertia": True, "decelerationRate": 0.135}}],
           [ui("Content", [rt((0, 0), (0, 1), (0, 0.5), (0, 0), (pages * PAGE_W, 0))], page_nodes)]),
        ui("Dots", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 390), size=(400, 30))], dots),
        ui("Prev", [rt((0, 0), pivot=(0, 0.5), pos=(8, 430 + PAGE_H / 2), size=(64, 120)), img("#FFFFFF40")],
           [label("Label", "<", 72)], active=False),
        ui("Next", [rt((1, 0), pivot=(1, 0.5), pos=(-8, 430 + PAGE_H / 2), size=(64, 120)), img("#FFFFFF40")],
           [label("Label", ">", 72)]),
        ui("Unlock", [rt((0.5, 0), pivot=(0.5, 0), pos=(-230, 200), size=(520, 150)), img("#2BB673FF", True),
                      {"type": "Button", "fields": {"onClick": [{"target": "Shop", "component": "ShopScene",
                                                                 "method": "UnlockRandom"}]}}],
           [label("Label", "UNLOCK RANDOM", 46, rt((0, 0.5), (1, 1), size=(0, 0)), key="shop.unlockRandom"),
            ui("Coin", [rt((0.5, 0.25), pivot=(1, 0.5), pos=(-10, 0), size=(48, 48)),
                        img("#FFC83DFF", sprite="Icons/coin")]),
            label("Price", "500", 46, rt((0.5, 0.25), pivot=(0, 0.5), pos=(0, 0), size=(200, 60)), align="MiddleLeft")]),
        ui("GetCoin", [rt((0.5, 0), pivot=(0.5, 0), pos=(290, 200), size=(380, 150)), img("#7B4DFFFF", True),
                       {"type": "Button", "fields": {"onClick": [{"target": "Shop", "component": "ShopScene",
                                                                  "method": "GetCoin"}]}}],
           [label("Label", "+500 COINS", 46, key="shop.moreCoins")]),
    ])
    rig = {"name": "PreviewRig", "position": [0, -200, 0], "children": [
        {"name": "PreviewCamera", "position": [0, 1.0, 3.8], "rotation": [4, 180, 0],
         "components": [{"type": "Camera", "fields": {
             "fieldOfView": 34, "clearFlags": "SolidColor", "backgroundColor": "#00000000", "depth": -5,
             "cullingMask": [UI_LAYER], "targetTexture": {"width": 512, "height": 512, "depth": 24},
             "nearClipPlane": 0.1, "farClipPlane": 20}}]},
        {"name": "Models", "rotation": [0, 20, 0], "components": [turntable()]},
        key_light(),
    ]}
    return {"nodes": [canvas, rig]}


def reward_scene(kind):
    is_skin = kind == "RewardSkin"
    title = "NEW SKIN!" if is_skin else "NEW ARENA!"
    comp = ({"type": "RewardSkin", "fields": {"skinWraper": "Rig/Wraper"}} if is_skin
            else {"type": "RewardArena", "fields": {"preview": f"{kind}/Card/Preview"}})
    card = [label("Title", title, 88, rt((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(800, 120)), "#14324AFF",
                  key="rewards.newSkin" if is_skin else "rewards.newArena"),
            ui("Preview", [rt(pos=(0, 40), size=(640, 640)), img("#FFFFFFFF" if not is_skin else "#DDE8F4FF")],
               [model_view("Rig/Camera")] if is_skin else []),
            button("Claim", rt((0.5, 0), pivot=(0.5, 0), pos=(0, 170), size=(560, 150)), "#2BB673FF", "CLAIM", 60,
                   [{"target": kind, "component": kind, "method": "OnClaimClick"}], key="rewards.claim"),
            button("Skip", rt((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(400, 100)), "#00000000", "NO, THANKS", 44,
                   [{"target": kind, "component": kind, "method": "OnSkipClick"}], key="rewards.noThanks")]
    card[3]["children"][0]["components"][1]["fields"]["color"] = "#5A6B7BFF"
    root = ui(kind, [rt(), {"type": "Canvas", "fields": {"sortingOrder": 200}}, img("#000000B3", True), comp],
              [ui("Card", [rt(size=(900, 1200)), img("#FFFFFFFF")], card)])
    nodes = [root]
    if is_skin:
        nodes.append({"name": "Rig", "position": [0, -300, 0], "children": [
            {"name": "Camera", "position": [0, 1.0, 3.8], "rotation": [4, 180, 0],
             "components": [{"type": "Camera", "fields": {
                 "fieldOfView": 34, "clearFlags": "SolidColor", "backgroundColor": "#00000000", "depth": -5,
                 "targetTexture": {"width": 512, "height": 512, "depth": 24}, "nearClipPlane": 0.1,
                 "farClipPlane": 20}}]},
            {"name": "Wraper", "rotation": [0, 20, 0], "components": [turntable()]}, key_light()]})
    return {"nodes": nodes}


def capture_scene(folder, ids, camera_pos, camera_rot, fov, size, turn=0):
    # The capture tool renders each child alone and names the picture after it.
    return {"nodes": [
        {"name": "Sun", "rotation": [35, 150, 0] if folder == "Skins" else [50, -30, 0],
         "components": [{"type": "Light", "fields": {"color": "#FFF4E0FF", "intensity": 1.1}}]},
        {"name": "CaptureCamera", "position": list(camera_pos), "rotation": list(camera_rot),
         "components": [{"type": "Camera", "fields": {
             "fieldOfView": fov, "clearFlags": "SolidColor",
             "backgroundColor": "#00000000" if folder == "Skins" else "#9FD3F0FF",
             "targetTexture": {"width": size, "height": size, "depth": 24},
             "nearClipPlane": 0.1, "farClipPlane": 400}}]},
        {"name": "Capture", "components": [{"type": "CaptureSkin", "fields": {
            "savePath": f"{folder}/Preview", "cam": "CaptureCamera"}}],
         "children": [{"template": f"{folder}/{i}", "name": i, "rotation": [0, turn, 0]} for i in ids]},
    ]}


def dress_gameplay_scene():
    """The progression pieces in the gameplay scene (which MakeLevels.py
    writes): the player wears the equipped skin, the level stands in an arena,
    and the HUD gains the level bar, the upgrade rows, the shop button and the
    reward flow. Safe to run again."""
    path = os.path.join(ASSETS, "scenes", "Gameplay.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    nodes = [n for n in scene["nodes"] if n.get("name") not in ("Arena", "ProgressionHUD")]
    for node in nodes:
        if node.get("name") != "Player":
            continue
        for child in node.get("children", []):
            if child.get("name") == "Model":
                comps = [c for c in child.get("components", []) if c.get("type") != "OutfitWearer"]
                comps.append({"type": "OutfitWearer"})
                child["components"] = comps
    at = next((i for i, n in enumerate(nodes) if n.get("name") == "Ground"), len(nodes) - 1) + 1
    nodes.insert(at, {"name": "Arena", "components": [
        {"type": "ArenaStage", "fields": {"defaultGround": "Ground/Grass"}}]})
    at = next((i for i, n in enumerate(nodes) if n.get("name") == "HUD"), len(nodes) - 1) + 1
    nodes.insert(at, {"name": "ProgressionHUD", "template": "UI/ProgressionHUD"})
    scene["nodes"] = nodes
    write("scenes/Gameplay.json", scene)


def main():
    write("OutfitItem.json", {"prefabFolder": "Skins", "list": SKIN_IDS})
    write("ArenaItem.json", {"prefabFolder": "Arenas", "list": ARENAS})
    for s in SKINS:
        write(f"Skins/{s[0]}.json", skin_template(*s))
    for a in ARENAS:
        write(f"Arenas/{a}.json", arena_template(a))
    write("UI/UpgradePanel.json", upgrade_panel())
    write("UI/LevelBar.json", level_bar())
    write("UI/ShopButton.json", shop_button())
    write("UI/ProgressionHUD.json", progression_hud())
    write("scenes/Shop.json", shop_scene())
    write("scenes/RewardSkin.json", reward_scene("RewardSkin"))
    write("scenes/RewardArena.json", reward_scene("RewardArena"))
    write("scenes/CaptureSkins.json",
          capture_scene("Skins", SKIN_IDS, (0, 1.0, 4.4), (3, 180, 0), 30, 512, turn=25))
    write("scenes/CaptureArenas.json",
          capture_scene("Arenas", ARENAS, (0, 60, -95), (32, 0, 0), 50, 512))
    dress_gameplay_scene()


if __name__ == "__main__":
    main()
