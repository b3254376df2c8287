#!/usr/bin/env python3
"""Writes the level templates (assets/Levels/Level N.json), the gameplay and
main scenes and the materials they use (with the street and flower-bed
pictures).

Levels are laid out round their hydrant at the origin, where the firefighter
starts. Each level is drawn from a seeded generator with a difficulty that
rises over the list: more fires, longer-burning fires, fires farther out
(the hose length matters), fires behind walls (the aim probe stops at the
first body) and buildings in the way. Every fifth level is a chapter's
special one, a little harder. Run it again after changing the numbers; the
level check test says whether every level is still winnable at upgrade
level 0 and how much of the tank each one takes.

    python3 tools/MakeLevels.py
"""
import math
import os
import random

import ContentKit
import Png
from ContentKit import ASSETS as ROOT, anchored as ui, img as image, loc, r2, txt as text, write

FIRE_LAYER = 9
OBSTACLE_LAYER = 10
LEVEL_COUNT = 20
KEY_LEVELS = (2, 6, 11, 14, 18)
HOSE = 30.0        # hose length at upgrade level 0
REACH = 7.5        # how close the firefighter must stand to a fire

PALETTE = {
    "Grass": "#7DBE68", "Asphalt": "#8A9099", "Pavement": "#DCD6C8",
    "WallBrick": "#B9573F", "Hydrant": "#D62828", "HydrantCap": "#F1C40F",
    "BuildingCream": "#F2D4A8", "BuildingBlue": "#A8D5E2", "BuildingYellow": "#F6E3A1",
    "BuildingLilac": "#C9B8E8", "BuildingPink": "#F4B6C2", "Roof": "#C25B4A",
    "Window": "#5C7A99", "TreeLeaves": "#4FA64A", "TreeTrunk": "#8B5A3C",
    "SuitRed": "#E63946", "Stripe": "#FFD23F", "Helmet": "#FFD23F", "Skin": "#F1C27D",
    "Steel": "#C8CDD4", "Boots": "#2B2D42", "HoseRed": "#C0392B",
    # The levels' own ground pieces, flat and no higher than an ankle:
    # lawns round the trees, a raised pavement round each house, the stone
    # circle the hydrant stands in. Lit, they come out a third brighter.
    "Lawn": "#94B464", "KerbStone": "#B8AE9C", "Sidewalk": "#ABA596", "StartStone": "#B0887C",
}
BUILDINGS = ["BuildingCream", "BuildingBlue", "BuildingYellow", "BuildingLilac", "BuildingPink"]


def visual(name, mesh, material, *rest, **kw):
    """A mesh node in one of the level materials (Materials/<material>)."""
    return ContentKit.visual(name, mesh, "Materials/" + material, *rest, **kw)


def box_obstacle(name, x, z, w, d, h, yaw, material, roof=False):
    """A static box the firefighter and the aim probe both bump into."""
    children = [visual("Body", "Cube", material, (0, h / 2, 0), (w, h, d))]
    if roof:
        # Houses stand on a pavement a little wider than they are, with a
        # flower bed under the windows; both stay below the ankle and have
        # no collider, so only the box above counts for play.
        children.append(visual("Pavement", "Cube", "Sidewalk", (0, 0.025, 0), (w + 1.0, 0.05, d + 1.0),
                               shadows=False))
        children.append(visual("Flowers", "Cube", "FlowerBed", (0, 0.06, -d / 2 - 0.3), (w * 0.75, 0.12, 0.45),
                               shadows=False))
        children.append(visual("Roof", "Cube", "Roof", (0, h + 0.15, 0), (w + 0.4, 0.3, d + 0.4)))
        for i in range(max(1, int(w // 2.5))):
            wx = -w / 2 + (i + 0.5) * w / max(1, int(w // 2.5))
            children.append(visual("Window" + str(i), "Cube", "Window", (wx, h * 0.6, -d / 2 - 0.03),
                                   (0.9, 1.0, 0.06), shadows=False))
    return {"name": name, "layer": OBSTACLE_LAYER, "position": [r2(x), 0, r2(z)], "rotation": [0, r2(yaw), 0],
            "components": [{"type": "BoxCollider", "fields": {"size": [r2(w), r2(h), r2(d)],
                                                              "center": [0, r2(h / 2), 0]}}],
            "children": children}


def tree(name, x, z):
    # A tree stands in a round of lawn.
    return {"name": name, "position": [r2(x), 0, r2(z)], "children": [
        visual("Lawn", "Cylinder", "Lawn", (0, 0.03, 0), (2.4, 0.03, 2.4), shadows=False),
        visual("Trunk", "Cylinder", "TreeTrunk", (0, 0.6, 0), (0.3, 0.6, 0.3)),
        visual("Leaves", "Sphere", "TreeLeaves", (0, 1.8, 0), (1.6, 1.6, 1.6))]}


def hydrant():
    # The hose comes off the outlet on the post's side, not out of the ground.
    # It stands in a circle of terracotta paving, which marks the start.
    return {"name": "Hydrant", "children": [
        visual("Ring", "Cylinder", "KerbStone", (0, 0.01, 0), (3.6, 0.01, 3.6), shadows=False),
        visual("Circle", "Cylinder", "StartStone", (0, 0.02, 0), (3.0, 0.02, 3.0), shadows=False),
        visual("Post", "Cylinder", "Hydrant", (0, 0.4, 0), (0.35, 0.4, 0.35)),
        visual("Cap", "Sphere", "HydrantCap", (0, 0.85, 0), (0.38, 0.25, 0.38)),
        visual("Nozzle", "Cylinder", "Hydrant", (0.22, 0.5, 0), (0.14, 0.12, 0.14), (0, 0, 90)),
        {"name": "Outlet", "position": [0.34, 0.5, 0], "components": [{"type": "Hydrant"}]}]}


def fire(name, x, z, dead_time, volume=1.0):
    return {"name": name, "template": "Fire/Fire", "position": [r2(x), 0, r2(z)],
            "overrides": [{"path": "", "component": "Fire",
                           "fields": {"startVolume": volume, "deadTime": dead_time}}]}


def path_piece(name, template, position, points):
    return {"name": name, "template": template, "position": [r2(c) for c in position],
            "overrides": [{"path": "Piece", "component": "PathObject",
                           "fields": {"bezier": {"points": [[r2(c) for c in p] for p in points]}}}]}


def level_spec(n):
    """Difficulty knobs of level n (1-based)."""
    special = n % 5 == 0
    t = (n - 1) / (LEVEL_COUNT - 1)
    fires = 1 + round(10 * t ** 0.9) + (1 if special else 0)
    dead = 5.0 + 1.3 * t + (0.4 if special else 0.0)
    radius = min(HOSE + REACH - 3.0, 9.0 + 26.0 * t ** 0.8)
    walls = 0 if n < 4 else min(6, 1 + (n - 4) // 3)
    buildings = 0 if n < 3 else min(7, 1 + (n - 3) // 2)
    return fires, dead, radius, walls, buildings, special


def make_level(n):
    rng = random.Random(1000 + n)
    fires, dead, radius, walls, buildings, special = level_spec(n)
    children = [hydrant()]
    spots = []
    tries = 0
    while len(spots) < fires and tries < 5000:
        tries += 1
        # The first fire of a level is always close and in the open.
        lo = 7.0 if not spots else 8.0
        hi = max(lo + 1.0, radius if spots else min(radius, 12.0))
        d = rng.uniform(lo, hi)
        # Ahead of the firefighter (+z): the first one in view from the start.
        spread = 0.22 * math.pi if not spots else 0.7 * math.pi
        a = rng.uniform(-spread, spread) + math.pi / 2
        x, z = d * math.cos(a), d * math.sin(a)
        if z < -3:
            continue
        if any(math.hypot(x - sx, z - sz) < 4.5 for sx, sz in spots):
            continue
        spots.append((x, z))
    for i, (x, z) in enumerate(spots):
        vol = 1.0
        children.append(fire("Fire (%d)" % (i + 1), x, z, round(dead + rng.uniform(-0.4, 0.4), 2), vol))

    obstacles = []

    def clear_of_everything(x, z, half):
        if math.hypot(x, z) < 5.5 + half:
            return False
        if any(math.hypot(x - sx, z - sz) < 3.0 + half for sx, sz in spots):
            return False
        if any(math.hypot(x - ox, z - oz) < oh + half + 2.5 for ox, oz, oh in obstacles):
            return False
        return True

    # Walls between the hydrant and a fire: the probe from the near side stops at them.
    far = sorted(spots[1:], key=lambda s: -math.hypot(*s))
    for i in range(min(walls, len(far))):
        fx, fz = far[i]
        dist = math.hypot(fx, fz)
        k = (dist - 3.2) / dist
        wx, wz = fx * k, fz * k
        yaw = math.degrees(math.atan2(fx, fz))
        length = rng.uniform(3.5, 5.0)
        # Keep other fires and walls well clear, so no fire ends up boxed in.
        if any(math.hypot(wx - sx, wz - sz) < 4.5 for sx, sz in spots if (sx, sz) != (fx, fz)):
            continue
        if any(math.hypot(wx - ox, wz - oz) < oh + length / 2 + 2.5 for ox, oz, oh in obstacles):
            continue
        if math.hypot(wx, wz) < 5.0:
            continue
        obstacles.append((wx, wz, length / 2))
        children.append(box_obstacle("Wall %d" % (i + 1), wx, wz, length, 0.5, 2.2, yaw, "WallBrick"))

    placed = 0
    tries = 0
    while placed < buildings and tries < 2000:
        tries += 1
        w, d, h = rng.uniform(3.0, 5.5), rng.uniform(3.0, 5.0), rng.uniform(2.6, 4.5)
        half = math.hypot(w, d) / 2
        ang = rng.uniform(0, 2 * math.pi)
        dist = rng.uniform(8.0, radius + 4.0)
        x, z = dist * math.cos(ang), dist * math.sin(ang)
        if not clear_of_everything(x, z, half):
            continue
        obstacles.append((x, z, half))
        children.append(box_obstacle("House %d" % (placed + 1), x, z, w, d, h, rng.choice([0, 0, 15, -20, 90]),
                                     rng.choice(BUILDINGS), roof=True))
        placed += 1

    for i in range(4 + n // 3):
        x, z = rng.uniform(-radius - 6, radius + 6), rng.uniform(-8, radius + 6)
        if clear_of_everything(x, z, 1.0):
            obstacles.append((x, z, 0.4))
            children.append(tree("Tree %d" % (i + 1), x, z))

    # Curved pieces from the path tool behind the start: a road with its
    # kerbs and a garden fence, built at level load from their paths.
    if n % 5 == 3:
        bend = rng.uniform(-4, 4)
        road = [[-30, 0, 0], [-12, 0, bend], [12, 0, -bend], [30, 0, 0]]
        children.append(path_piece("Road", "Paths/Road", (0, 0.02, -9), road))
        children.append(path_piece("Kerb North", "Paths/Kerb", (0, 0, -6.6), road))
        children.append(path_piece("Kerb South", "Paths/Kerb", (0, 0, -11.4), road))
        fence = [[-14, 0, 0], [-6, 0, -2.5], [6, 0, 2.5], [14, 0, 0]]
        children.append(path_piece("Garden Fence", "Paths/Fence", (0, 0, -15), fence))

    # A key for the chest room in about one level of four, never a chapter's
    # fifth, where the reward screen opens instead.
    if n in KEY_LEVELS:
        for _ in range(500):
            d, a = rng.uniform(9, 20), rng.uniform(0.2 * math.pi, 0.8 * math.pi)
            x, z = d * math.cos(a), d * math.sin(a)
            if clear_of_everything(x, z, 1.0):
                children.append({"template": "Key/Key", "name": "Key", "position": [r2(x), 0, r2(z)]})
                break

    name = "Level %d" % n
    return {"name": name, "components": [{"type": "Level"}], "children": children}


def hud():
    top = ui("TopBar", (0, 1), (1, 1), (0, -40), (0, 150), (0.5, 1), children=[
        ui("Coins", (0, 0.5), (0, 0.5), (40, 0), (330, 110), (0, 0.5),
           components=[image("#00000066")],
           children=[ui("Icon", (0, 0.5), (0, 0.5), (20, 0), (80, 80), (0, 0.5),
                        components=[image("#FFC83DFF", sprite="Icons/coin")]),
                     ui("Text", (0, 0), (1, 1), (50, 0), (-110, 0), components=[text("$0", 64)])]),
        ui("Gems", (1, 0.5), (1, 0.5), (-40, 0), (260, 110), (1, 0.5),
           components=[image("#00000066")],
           children=[ui("Icon", (0, 0.5), (0, 0.5), (20, 0), (80, 80), (0, 0.5),
                        components=[image("#6FE3FFFF", sprite="Icons/gem")]),
                     ui("Text", (0, 0), (1, 1), (50, 0), (-110, 0), components=[text("0", 64)])]),
    ], components=[{"type": "GlobalCoin", "fields": {"coinText": "HUD/TopBar/Coins/Text",
                                                      "gemText": "HUD/TopBar/Gems/Text"}}])
    caption = ui("LevelCaption", (0.5, 1), (0.5, 1), (0, -260), (900, 160),
                 components=[text("LEVEL 1", 110), {"type": "LevelUI", "fields": {"formatKey": "hud.level"}}])
    # Narrow enough to wrap onto two lines between the MISSIONS button on the
    # left and the SHOP button above right.
    hint = ui("Tutorial", (0.5, 0), (0.5, 0), (0, 520), (540, 160),
              components=[text("TOUCH AND DRAG TO MOVE", 64, "#FFFFFFEE"), loc("hud.tutorial"),
                          {"type": "TutorialUI"}])
    tank = ui("TankGauge", (0, 0.5), (0, 0.5), (60, 100), (90, 300), (0, 0.5),
              components=[image("#1B2B3AD0"), {"type": "Tube", "fields": {
                  "fill": "HUD/TankGauge/Fill", "bg": "HUD/TankGauge", "alertColor": "#FF3B30FF"}}],
              children=[ui("Fill", (0, 0), (1, 1), (0, 0), (-16, -16),
                           components=[image("#3FA9F5FF", type="Filled", fillMethod="Vertical",
                                             fillAmount=1)])])
    stick = ui("Joystick", (0, 0), (1, 0.5), (0, 0), (0, 0), components=[
        image("#FFFFFF00", raycast=True),
        {"type": "Joystick", "fields": {"background": "HUD/Joystick/Ring", "handle": "HUD/Joystick/Ring/Knob",
                                        "handleRange": 1, "deadZone": 0}},
        {"type": "JoystickControl", "fields": {"m_ControlPath": "<VirtualJoystick>/stick"}},
        {"type": "StartOnTouch", "fields": {"onTouch": [
            {"target": "Gameplay", "component": "Gameplay", "method": "Play"}]}}],
        children=[ui("Ring", (0.5, 0.5), (0.5, 0.5), (0, 0), (300, 300),
                     components=[image("#FFFFFF40", sprite="Icons/ring")],
                     children=[ui("Knob", (0.5, 0.5), (0.5, 0.5), (0, 0), (130, 130),
                                  components=[image("#FFFFFFC0", sprite="Icons/knob")])])])
    give_up = ui("GiveUp", (1, 1), (1, 1), (-40, -220), (260, 100), (1, 1), active=False, components=[
        image("#00000080", raycast=True),
        {"type": "Button", "fields": {"onClick": [{"target": "Gameplay", "component": "Gameplay",
                                                   "method": "End"}]}}],
        children=[ui("Label", (0, 0), (1, 1), components=[text("GIVE UP", 48), loc("hud.giveUp")])])
    # With the warm-up controls, above the SHOP button; it opens the settings
    # panel (tools/MakeSettingsContent.py) and hides when play starts. It
    # comes before the caption: the caption hides itself while the level
    # start is posted, and the bus then skips the listener enabled after it.
    gear = ui("Settings", (1, 0), (1, 0), (-40, 830), (140, 140), (1, 0), components=[
        image("#00000066", raycast=True),
        {"type": "Button", "fields": {"onClick": [{"target": "HUD/Settings", "component": "SettingsButton",
                                                   "method": "Open"}]}},
        {"type": "SettingsButton", "fields": {"panel": "UI/SettingsPanel"}},
        {"type": "HideOnLevelStart"}],
        children=[ui("Icon", (0.5, 0.5), (0.5, 0.5), (0, 0), (96, 96),
                     components=[image("#FFFFFFFF", sprite="Icons/gear")])])
    return {"name": "HUD", "layer": 5,
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 0}}],
            "children": [stick, top, gear, caption, hint, tank, give_up]}


def result_card():
    def message(name, label, color, key):
        return ui(name, (0, 0.5), (1, 0.5), (0, 90), (0, 200), active=False,
                  components=[text(label, 120, color), loc(key)])
    panel = ui("Panel", (0, 0), (1, 1), components=[image("#0B1A2ACC", raycast=True)], children=[
        ui("Card", (0.5, 0.5), (0.5, 0.5), (0, 60), (900, 620), components=[image("#FFFFFFF2")], children=[
            message("Win", "LEVEL CLEAR!", "#2FA84FFF", "result.win"),
            message("OutOfWater", "OUT OF WATER", "#E0533BFF", "result.outOfWater"),
            message("GiveUp", "GAVE UP", "#8A94A6FF", "result.gaveUp"),
            ui("Earn", (0, 0.5), (1, 0.5), (0, -110), (0, 180), components=[text("+0$", 140, "#F2A516FF")])])],
        active=False)
    panel["components"].append({"type": "ResultUI", "fields": {
        "earnText": "ResultCard/Panel/Card/Earn", "winObject": "ResultCard/Panel/Card/Win",
        "outOfWaterObject": "ResultCard/Panel/Card/OutOfWater", "giveUpObject": "ResultCard/Panel/Card/GiveUp"}})
    return {"name": "ResultCard", "layer": 5,
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 500}},
                           {"type": "ResultCard", "fields": {"panel": "ResultCard/Panel", "showTime": 2.0}}],
            "children": [panel]}


def firefighter():
    model = {"name": "Model", "children": [
        visual("BootL", "Cube", "Boots", (-0.16, 0.12, 0.04), (0.22, 0.24, 0.34)),
        visual("BootR", "Cube", "Boots", (0.16, 0.12, 0.04), (0.22, 0.24, 0.34)),
        visual("Legs", "Cube", "SuitRed", (0, 0.5, 0), (0.5, 0.6, 0.3)),
        visual("Body", "Capsule", "SuitRed", (0, 1.05, 0), (0.62, 0.38, 0.42)),
        visual("Stripe", "Cube", "Stripe", (0, 0.98, 0), (0.64, 0.08, 0.44), shadows=False),
        visual("Head", "Sphere", "Skin", (0, 1.55, 0.02), (0.34, 0.34, 0.34)),
        visual("Helmet", "Sphere", "Helmet", (0, 1.66, 0), (0.42, 0.26, 0.44)),
        visual("Brim", "Cylinder", "Helmet", (0, 1.6, 0.02), (0.5, 0.02, 0.52))]}
    tank = {"name": "Tank", "position": [0, 1.05, -0.32], "children": [
        visual("Cylinder", "Cylinder", "Steel", (0, 0, 0), (0.3, 0.32, 0.3))]}
    nozzle = {"name": "Nozzle", "position": [0.28, 1.0, 0.42], "components": [
        {"type": "AudioSource", "fields": {"clip": "Sounds/water", "loop": True, "volume": 0.05,
                                           "playOnAwake": True}},
        {"type": "WaterThrower", "fields": {"stroke": "Stream", "hitFX": "Splash", "throwMask": [FIRE_LAYER],
                                            "startPoint": "Player/Nozzle/Tip", "particlePrefab": TRACKING_POINT}}],
        "children": [visual("Pipe", "Cylinder", "Steel", (0, 0, 0.2), (0.1, 0.22, 0.1), (90, 0, 0)),
                     {"name": "Tip", "position": [0, 0, 0.45]}]}
    # Layer 8, the character layer: keys and people know the firefighter by it.
    return {"name": "Player", "layer": 8, "position": [0, 0, 1.5], "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "drag": 0, "freezeRotationX": True, "freezeRotationY": True,
                                         "freezeRotationZ": True, "useGravity": True}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "PlayerController", "fields": {"actions": "Input/PlayerInput", "forceMode": "Force"}},
        {"type": "Player", "fields": {"rope": "Hose", "tube": "HUD/TankGauge",
                                      "targetMask": [FIRE_LAYER, OBSTACLE_LAYER]}}],
            "children": [model, tank, nozzle]}


# The water stream's tracking points, shared by every nozzle: a place on the
# stream, with a small bead that only debug mode shows.
TRACKING_POINT = "Water/TrackingPoint"


def tracking_point():
    return {"name": "TrackingPoint", "children": [
        visual("Bead", "Sphere", "Water", (0, 0, 0), (0.3, 0.3, 0.3), shadows=False)]}


def stream():
    # An eleven-sided cross-section, slightly flattened, and a width that
    # swells towards the end where the water breaks up.
    pts = [[r2(0.15 * math.cos(2 * math.pi * i / 11)), r2(0.13 * math.sin(2 * math.pi * i / 11))] for i in range(11)]
    return {"name": "Stream", "components": [
        {"type": "PolygonOutline", "fields": {"points": pts}},
        {"type": "Stroke", "fields": {"polygon": "Stream", "curve": [[0, 0.8, 0, 0.6], [0.7, 1.3, 0.8, 0.8],
                                                                      [1, 2.2, 3, 0]],
                                      "noiseScale": 0.15, "noiseFrequence": 1.2}},
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"material": "Materials/Water", "castShadows": False}}]}


def gameplay_scene():
    levels = ["Levels/Level %d" % n for n in range(1, LEVEL_COUNT + 1)]
    nodes = [
        {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {
            "levels": levels, "player": "Player", "giveUpButton": "HUD/GiveUp", "uiParent": "UIRoot",
            # Named here: once agreed to, the panel is hidden, and a level end
            # looking for it by name would find nothing.
            "privacyPanel": "Privacy/PrivacyPanel"}}]},
        firefighter(),
        stream(),
        {"name": "Hose", "components": [
            {"type": "Rope", "fields": {"attachment": "Player/Tank", "restLength": 2, "radius": 0.09,
                                        "segmentLength": 0.8, "iterations": 8,
                                        "compressionStiffness": 0}},
            {"type": "RopeCursor"},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "fields": {"material": "Materials/HoseRed", "castShadows": True}},
            {"type": "HoseRenderer", "fields": {"sides": 8}}]},
        # Where the stream lands on a fire; the nozzle shows and places it.
        {"name": "Splash", "template": "Water/Splash"},
        {"name": "Ground", "components": [
            {"type": "BoxCollider", "fields": {"size": [160, 1, 160], "center": [0, -0.5, 0]}}],
         "children": [visual("Grass", "Plane", "Grass", (0, 0, 0), (16, 1, 16)),
                      visual("Road", "Plane", "Street", (0, 0.01, -5), (8, 1, 0.5), shadows=False)]},
        {"name": "Main Camera", "position": [0, 14, -8.5], "components": [
            {"type": "Camera", "fields": {"fieldOfView": 80, "backgroundColor": "#9FD3F0FF",
                                          "nearClipPlane": 0.3, "farClipPlane": 200}},
            {"type": "FollowCamera", "fields": {"target": "Player", "offset": [0, 7.5, -6],
                                                "lookOffset": [0, 0, 3.5]}}]},
        # Low from the front right: the faces the camera sees are lit and the
        # shadows fall long to the left, where they read.
        {"name": "Sun", "rotation": [42, -48, 0], "components": [
            {"type": "Light", "fields": {"color": "#FFF4E0FF", "intensity": 1.05, "shadows": "Soft",
                                         "shadowStrength": 0.6}}]},
        hud(),
        result_card(),
        # The store layer: panels the UI manager opens, the rewarded-ad
        # controller, and the privacy panel of a first launch over everything.
        # The account chip draws over the HUD (0) and its progression rows
        # (10) but under the side features (20: the leaderboard and the rating
        # prompt), the missions (30) and every screen that covers the level.
        {"name": "UIRoot", "layer": 5, "components": [{"type": "RectTransform"},
                                                      {"type": "Canvas", "fields": {"sortingOrder": 15}}]},
        {"name": "RewardAdController", "components": [{"type": "RewardAdController"}]},
        {"template": "UI/PrivacyPanel"},
        {"template": "UI/SideFeatures", "name": "SideFeatures"},
    ]
    return {"nodes": nodes}


def street_picture():
    """Ten metres of the street behind the start, five wide: soft grey
    asphalt between pale kerb stones, solid edge lines and a dashed centre
    line. Its paint is cream, not white: lit, it stays clear of pure white."""
    w, h = 256, 128  # 25.6 pixels a metre
    asphalt, paint, kerb = (108, 106, 110), (186, 180, 150), (170, 162, 146)

    def pixel(x, y):
        m = min(y, h - 1 - y) / 25.6  # metres from the nearer kerb
        if m < 0.25:
            c = kerb if x % 26 else (140, 134, 122)
        elif 0.45 <= m < 0.6:
            c = paint
        elif abs(y + 0.5 - h / 2) < 2.2 and x % 128 < 77:
            c = paint
        else:
            k = ((x * 7919 + y * 104729) % 97) / 97.0
            c = tuple(int(v * (0.97 + 0.05 * k)) for v in asphalt)
        return bytes(c) + b"\xff"

    Png.write(os.path.join(ROOT, "Materials", "Street.png"), w, h, pixel)


def flower_picture():
    """A flower bed: leaves with pink, cream, yellow and lilac flowers,
    tileable, about half a metre a repeat."""
    n = 64
    # Mostly pink: from afar the bed blends to one colour, and that should
    # be a flower's, not the leaves'.
    flowers = [(232, 150, 172), (226, 136, 160), (200, 194, 168), (214, 184, 84), (176, 150, 206)]

    def pixel(x, y):
        cx, cy = x // 8, y // 8
        h = (cx * 73856093 ^ cy * 19349663) & 0xFFFF
        fx, fy = 3 + h % 2, 3 + (h >> 4) % 2  # the flower's place in its cell
        if (x % 8 - fx) ** 2 + (y % 8 - fy) ** 2 <= 8:
            c = flowers[(h >> 8) % len(flowers)]
        else:
            c = (108, 138, 76) if (x + 2 * y) % 5 else (94, 122, 66)
        return bytes(c) + b"\xff"

    Png.write(os.path.join(ROOT, "Materials", "FlowerBed.png"), n, n, pixel)


def materials():
    for name, color in PALETTE.items():
        write("Materials/%s.json" % name, {"color": color, "flatShading": True})
    street_picture()
    flower_picture()
    write("Materials/FlowerBed.json", {"color": "#FFFFFF", "texture": "Materials/FlowerBed", "scale": [4, 1],
                                       "flatShading": True})
    write("Materials/Street.json", {"color": "#FFFFFF", "texture": "Materials/Street", "scale": [8, 1],
                                    "flatShading": True})
    write("Materials/Water.json", {"color": "#1E6FE6D8", "blend": "Alpha", "lit": True, "doubleSided": True})


def main():
    materials()
    for n in range(1, LEVEL_COUNT + 1):
        write("Levels/Level %d.json" % n, make_level(n))
    write(TRACKING_POINT + ".json", tracking_point())
    write("scenes/Gameplay.json", gameplay_scene())
    write("scenes/Main.json", {"nodes": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})
    # People, colleagues, fog and water in the levels; the fever meter and the cursor in the scene.
    import LevelDressing
    LevelDressing.dress_all(scene=True)
    # The skin wearer, the arena stage and the progression HUD in the scene.
    import MakeProgressionContent
    MakeProgressionContent.dress_gameplay_scene()
    for n in range(1, LEVEL_COUNT + 1):
        f, d, r, w, b, s = level_spec(n)
        print("Level %2d: %2d fires, burn %.1f s, spread %.0f m, %d walls, %d houses%s" %
              (n, f, d, r, w, b, " (special)" if s else ""))


if __name__ == "__main__":
    main()
