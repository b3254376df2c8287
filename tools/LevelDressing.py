#!/usr/bin/env python3
"""Writes the living part of the levels and dresses the level templates.

Templates and pictures it writes under assets/:
    People/People.json          a trapped person (trigger volume, agent, scared model)
    Ambulance/Ambulance.json    the ambulance the people are led to (Ambo at the rear doors)
    Colleague/Colleague.json    the auto-aiming colleague firefighter with its route
    Fever/FeverMeter.json       the fever meter for the HUD
    Creative/CustomCursor.json  the touch-spot cursor of the desktop window
    CasualWater/Puddle.json, CasualWater/Fountain.json, CasualWater/Ripples.png
and their materials.

Then it dresses every level template in assets/Levels (run it after
tools/MakeLevels.py, which writes them bare): the level's fog and sky
(EnvironmentSettings), puddles and now and then a fountain whose water
scrolls, trapped people and an ambulance in every third level, a colleague
in some others, a navigation mesh under the levels where someone walks, and
last a few small parks (flat lawns in a kerb) in the open.
Everything it adds carries a name it knows, so running it again replaces
its own nodes and nothing else.

    python3 tools/LevelDressing.py            templates and levels
    python3 tools/LevelDressing.py --scene    also puts the fever meter and the
                                              cursor into assets/scenes/Gameplay.json

tools/MakeLevels.py calls dress_all(scene=True) once it has written the bare
levels and the scene, so running the generator alone gives dressed levels.
"""
import json
import math
import os
import random
import sys

import Png
from ContentKit import ASSETS as ROOT, UI_LAYER, anchored as ui, img as image, r2, visual, write as write_json

LEVEL_COUNT = 60
FIRE_LAYER = 9
CLEARING = 27.5  # as tools/MakeLevels.py: nothing beyond it, where the arenas' backdrops stand

# Levels with trapped people (and their ambulance): over a third of them.
PEOPLE_LEVELS = [n for n in range(1, LEVEL_COUNT + 1) if n % 3 == 2] + [30, 45, 60]
COLLEAGUE_LEVELS = [6, 10, 13, 14, 16, 19] + [n for n in range(22, LEVEL_COUNT + 1, 3)]
FOUNTAIN_LEVELS = [3, 7, 11, 15, 19] + [n for n in range(23, LEVEL_COUNT + 1, 4)]

# Sky and fog by chapter of five: morning, noon, afternoon, dusk.
SKIES = ["#A9D8F2", "#9FD3F0", "#F3D9B1", "#E6B9B0"]

ADDED_NAMES = ("Environment", "NavFloor", "Ambulance", "Colleague", "Colleague Route", "Fountain")
ADDED_PREFIXES = ("Person ", "Puddle ", "Park ")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes; y = 0 is the top row."""
    Png.write(os.path.join(ROOT, path), width, height, pixel)


# ---- materials and pictures ----

MATERIALS = {
    "People/ShirtBlue": "#4D96FF", "People/ShirtGreen": "#6BCB77", "People/ShirtPink": "#FF8FAB",
    "People/Pants": "#3D405B", "People/Hair": "#5C4033",
    "Ambulance/White": "#F5F7FA", "Ambulance/Red": "#E63946", "Ambulance/Tyre": "#2B2D42",
    "Ambulance/Glass": "#5C7A99", "Ambulance/Grey": "#B8C0CC",
    "Colleague/Suit": "#3D5A80", "Colleague/Stripe": "#FFD23F",
    "CasualWater/Stone": "#C8C2B4",
}
UNLIT = {"Ambulance/LightRed": "#FF3B30", "Ambulance/LightBlue": "#2F80ED"}
SHIRTS = ["People/ShirtBlue", "People/ShirtGreen", "People/ShirtPink"]


def materials():
    # The parks' round flower beds: the flower picture the houses' beds use
    # (tools/MakeLevels.py draws it), repeated evenly across a disc.
    write_json("Materials/FlowerRound.json", {"color": "#FFFFFF", "texture": "Materials/FlowerBed", "scale": [2, 2],
                                              "flatShading": True})
    for path, color in MATERIALS.items():
        write_json(path + ".json", {"color": color, "flatShading": True})
    for path, color in UNLIT.items():
        write_json(path + ".json", {"color": color, "lit": False})
    write_json("CasualWater/Water.json", {"color": "#FFFFFFD8", "texture": "CasualWater/Ripples", "blend": "Alpha",
                                          "lit": True, "scale": [2, 2], "depthFade": 0.3})


def ripples():
    # Tileable: whole waves across the picture in both directions.
    n = 128

    def pixel(x, y):
        u, v = x / n, y / n
        w = math.sin(2 * math.pi * (3 * u + 0.35 * math.sin(2 * math.pi * 2 * v)))
        w += math.sin(2 * math.pi * (2 * v + 0.3 * math.sin(2 * math.pi * 3 * u)))
        k = max(0.0, min(1.0, 0.5 + 0.25 * w))
        k = k ** 3  # bright crests on a deep base
        base, crest = (46, 134, 222), (190, 232, 255)
        return bytes(int(b + (c - b) * k) for b, c in zip(base, crest)) + b"\xff"

    write_png("CasualWater/Ripples.png", n, n, pixel)


def cursor_picture():
    # A touch spot: a soft white ring round a faint disc, as a finger would leave.
    n = 64

    def pixel(x, y):
        d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
        ring = max(0.0, 1.0 - abs(d - 0.78) / 0.1)
        disc = 0.35 if d < 0.7 else 0.0
        a = max(ring, disc)
        return bytes((255, 255, 255, int(255 * min(1.0, a))))

    write_png("Creative/cursor.png", n, n, pixel)


# ---- templates ----

BODIES = ["Models/PersonMan", "Models/PersonWoman", "Models/PersonKid"]


def people_template():
    # A level picks the body type (the Model node's model) and the shirt.
    model = {"name": "Model", "components": [
        {"type": "Animator", "fields": {"controller": "Animation/People"}},
        {"type": "ModelRenderer", "fields": {"model": BODIES[0]}}]}
    return {"name": "People", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "SphereCollider", "fields": {"isTrigger": True, "center": [0, 0.9, 0], "radius": 2.2}},
        {"type": "NavAgent", "fields": {"speed": 5.5, "acceleration": 14, "angularSpeed": 540,
                                        "stoppingDistance": 1.6, "radius": 0.35, "height": 1.7}},
        {"type": "People", "fields": {"chasePulse": 2}}],
        "children": [model]}


def ambulance_template():
    # The root is the drop-off point at the rear doors; the van reaches
    # forward (+z) from it, so a level turns it to put the doors its way.
    body = {"name": "Body", "position": [0, 0, 2.9], "components": [
        {"type": "BoxCollider", "fields": {"size": [2.2, 2.5, 5.0], "center": [0, 1.35, 0]}}],
        "children": [
            {"name": "Model", "components": [
                {"type": "Animator", "fields": {"controller": "Animation/Ambulance"}},
                {"type": "ModelRenderer", "fields": {"model": "Models/Ambulance"}}]}]}
    return {"name": "Ambulance", "components": [
        {"type": "Ambo"},
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [3.4, 2.0, 2.6], "center": [0, 1.0, 0.6]}}],
        "children": [body]}


def colleague_template():
    # The firefighter's model in the colleague's blue, with the dome helmet.
    model = {"name": "Model", "components": [
        {"type": "Animator", "fields": {"controller": "Animation/Colleague"}},
        {"type": "StrafeCharacterAnimator"},
        {"type": "ModelRenderer", "fields": {
            "model": "Models/Firefighter", "attachments": ["Opt_Classic_Helmet"],
            "materials": [{"slot": "Suit", "material": "Colleague/Suit"},
                          {"slot": "Stripe", "material": "Colleague/Stripe"},
                          {"slot": "Helmet", "material": "Materials/Helmet"},
                          {"slot": "Boots", "material": "Materials/Boots"},
                          {"slot": "Skin", "material": "Materials/Skin"}]}}]}
    nozzle = {"name": "Nozzle", "position": [0.28, 1.0, 0.42], "components": [
        {"type": "WaterThrower", "fields": {"stroke": "Stream", "throwMask": [FIRE_LAYER],
                                            "startPoint": "Nozzle/Tip", "particlePrefab": "Water/TrackingPoint"}}],
        "children": [{"name": "Tip", "position": [0, 0, 0.45]}]}
    pts = [[r2(0.1 * math.cos(2 * math.pi * i / 8)), r2(0.08 * math.sin(2 * math.pi * i / 8))] for i in range(8)]
    stream = {"name": "Stream", "active": False, "components": [
        {"type": "PolygonOutline", "fields": {"points": pts}},
        {"type": "Stroke", "fields": {"polygon": "Stream", "curve": [[0, 0.8, 0, 0.6], [1, 2.0, 2, 0]]}},
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"material": "Materials/Water", "castShadows": False}}]}
    calls_start = [{"target": "", "component": "CharacterBase", "method": "OnStartGame"},
                   {"target": "", "component": "ColleagueRoute", "method": "Go"}]
    calls_end = [{"target": "", "component": "CharacterBase", "method": "OnEndGame"},
                 {"target": "", "component": "ColleagueRoute", "method": "Stop"}]
    return {"name": "Colleague", "components": [
        {"type": "NavAgent", "fields": {"radius": 0.4, "height": 1.8, "angularSpeed": 360}},
        {"type": "CustomCharacter", "fields": {"maxWalkSpeed": 3.5, "rotationRate": 360,
                                               "rotationMode": "OrientToMovement", "stoppingDistance": 0.8}},
        {"type": "CharacterBase"},
        {"type": "ColleagueRoute", "fields": {"pause": 3, "loop": True}},
        {"type": "GameStateListener", "fields": {"onLevelStart": calls_start, "onLeveComplete": calls_end}}],
        "children": [model, nozzle, stream]}


def fever_template():
    bar = ui("Bar", (0, 0), (1, 0), (0, 14), (-24, 0), (0.5, 0), components=[image("#FF7A1AFF")])
    glow = ui("Glow", (0, 0), (1, 1), (0, 0), (16, 16), components=[image("#FFE06600")])
    label = ui("Label", (0.5, 1), (0.5, 1), (0, 10), (200, 60), (0.5, 0), components=[
        {"type": "Text", "fields": {"text": "FEVER", "fontSize": 40, "alignment": "MiddleCenter",
                                    "color": "#FFFFFFEE", "raycastTarget": False}},
        {"type": "LocalizedText", "fields": {"key": "hud.fever"}}])
    panel = ui("Panel", (0, 0), (1, 1), active=False, components=[image("#1B2B3AD0")],
               children=[glow, bar, label])
    return {"name": "FeverMeter", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
                                             "anchoredPosition": [-50, 60], "sizeDelta": [80, 360]}},
        {"type": "Fever", "fields": {"panel": "Panel", "fill": "Panel/Bar", "glow": "Panel/Glow",
                                     "minHeight": 0, "maxHeight": 332, "reduceSpeed": 0.05, "feverTime": 10}},
        {"type": "FeverCharger", "fields": {"amountPerFire": 0.35, "powerMultiplier": 1.5}}],
        "children": [panel]}


def cursor_template():
    pointer = ui("Pointer", (0, 0), (0, 0), (0, 0), (72, 72), components=[
        image("#FFFFFFFF", sprite="Creative/cursor")])
    return {"name": "CustomCursor", "layer": UI_LAYER, "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 1000}},
        {"type": "CustomCursor", "fields": {"customCursor": "Pointer"}},
        {"type": "DesktopCursor", "fields": {"customCursor": "Pointer"}}],
        "children": [pointer]}


def water_surface(name, position, scale, direction, speed):
    node = visual(name, "Cylinder", "CasualWater/Water", position, scale, shadows=False)
    node["components"][1]["fields"]["receiveShadows"] = False
    node["components"].append({"type": "FloatingWater", "fields": {
        "textureName": "_MainTexture", "direction": direction, "speed": speed}})
    return node


def puddle_template():
    return {"name": "Puddle", "children": [water_surface("Water", (0, 0.015, 0), (2.4, 0.005, 1.6), [0.25, 0.1], 0.12)]}


def fountain_template():
    return {"name": "Fountain", "children": [
        visual("Rim", "Cylinder", "CasualWater/Stone", (0, 0.25, 0), (4.2, 0.25, 4.2)),
        water_surface("Water", (0, 0.5, 0), (3.8, 0.01, 3.8), [-0.3, 0.2], 0.08),
        visual("Column", "Cylinder", "CasualWater/Stone", (0, 0.9, 0), (0.5, 0.5, 0.5)),
        visual("Bowl", "Cylinder", "CasualWater/Stone", (0, 1.4, 0), (1.5, 0.08, 1.5)),
        water_surface("BowlWater", (0, 1.49, 0), (1.3, 0.005, 1.3), [0.4, -0.2], 0.2)]}


# ---- dressing a level ----

def find_layout(level):
    """Fires and obstacles of a bare level: [(x, z)] and [(x, z, radius)];
    fenced yards and basins go to AREAS."""
    fires, obstacles = [], []
    AREAS.clear()
    for child in level.get("children", []):
        name = child.get("name", "")
        x, _, z = child.get("position", [0, 0, 0])
        if child.get("template") == "Fire/Fire":
            fires.append((x, z))
        elif name in ("Fence Yard", "Basin"):
            # Nobody placed inside: the side's length is the first collider's.
            side = next((c["fields"]["size"][0] for c in child.get("components", []) if c["type"] == "BoxCollider"),
                        None)
            if side is None:
                side = child["children"][1]["components"][0]["fields"]["size"][0]
            AREAS.append((x - side / 2, z - side / 2, x + side / 2, z + side / 2))
        elif name.startswith(("House", "Wall")):
            size = next((c["fields"]["size"] for c in child.get("components", []) if c["type"] == "BoxCollider"),
                        [4, 3, 4])
            obstacles.append((x, z, math.hypot(size[0], size[2]) / 2))
        elif name.startswith("Tree"):
            obstacles.append((x, z, 0.8))
        elif name == "Hydrant":
            obstacles.append((x, z, 1.0))
    return fires, obstacles


def strip_dressing(level):
    level["children"] = [c for c in level.get("children", [])
                         if c.get("name") not in ADDED_NAMES and not c.get("name", "").startswith(ADDED_PREFIXES)]
    level["components"] = [c for c in level.get("components", []) if c.get("type") != "NavMeshSurface"]


def hydrant_of(level):
    """Where the level's hydrant stands and the way it faces (radians from +z)."""
    for child in level.get("children", []):
        if child.get("name") == "Hydrant":
            x, _, z = child.get("position", [0, 0, 0])
            yaw = child.get("rotation", [0, 0, 0])[1]
            return x, z, math.radians(yaw)
    return 0.0, 0.0, 0.0


START = (0.0, 0.0)
AREAS = []  # (x0, z0, x1, z1) of the level's yards and basins: nobody is placed inside


def whole(v):
    """A whole number as an int, so a level at the origin is written as before."""
    return int(v) if float(v).is_integer() else v


def clear(x, z, r, fires, obstacles, taken, fire_gap=2.5):
    if math.hypot(x - START[0], z - START[1]) < 3.0 + r:  # the start: the hydrant and the firefighter
        return False
    if math.hypot(x, z) + r > CLEARING:
        return False
    if any(x0 - r - 0.8 < x < x1 + r + 0.8 and z0 - r - 0.8 < z < z1 + r + 0.8 for x0, z0, x1, z1 in AREAS):
        return False
    if any(math.hypot(x - fx, z - fz) < fire_gap + r for fx, fz in fires):
        return False
    if any(math.hypot(x - ox, z - oz) < orad + r + 0.8 for ox, oz, orad in obstacles + taken):
        return False
    return True


def environment(n):
    sky = SKIES[((n - 1) // 5) % len(SKIES)]
    camera = {"name": "CameraConfig", "active": False, "position": [0, 14, -10], "rotation": [50, 0, 0],
              "components": [{"type": "Camera", "fields": {
                  "clearFlags": "SolidColor", "backgroundColor": sky + "FF", "fieldOfView": 80,
                  "nearClipPlane": 0.3, "farClipPlane": 200}}]}
    return {"name": "Environment", "components": [{"type": "EnvironmentSettings", "fields": {
        "fog": True, "fogColor": sky + "FF", "fogMode": "Linear", "fogStart": 38, "fogEnd": 130,
        "fogDensity": 0.004, "overrideCanmeraSettings": True, "overrideLightSettings": False}}],
        "children": [camera]}


def dress_level(level, n):
    global START
    strip_dressing(level)
    rng = random.Random(5000 + n)
    fires, obstacles = find_layout(level)
    hx, hz, yaw = hydrant_of(level)
    START = (hx, hz)

    def turned(lx, lz):
        """A point given in the start's own axes (+z ahead), in the level's."""
        c, s_ = math.cos(yaw), math.sin(yaw)
        return whole(hx + lx * c + lz * s_), whole(hz - lx * s_ + lz * c)
    taken = []  # (x, z, radius) of what the dressing placed
    children = level["children"]
    children.append(environment(n))

    def spot_near(cx, cz, lo, hi, r, tries=200, fire_gap=2.5):
        for _ in range(tries):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(lo, hi)
            x, z = cx + d * math.cos(a), cz + d * math.sin(a)
            if clear(x, z, r, fires, obstacles, taken, fire_gap):
                return x, z
        return None

    parking = next((c for c in children if c.get("name") == "Parking"), None)
    if n in PEOPLE_LEVELS and parking:
        # The place the level kept for it.
        x, _, z = parking["position"]
        children.append({"name": "Ambulance", "template": "Ambulance/Ambulance", "position": [x, 0, z],
                         "rotation": list(parking["rotation"])})
    elif n in PEOPLE_LEVELS:
        # The van stands behind the start, doors towards the fires; where the
        # start is at the clearing's edge, beside it.
        side = rng.choice([-1, 1])
        spots = [(s * x, z) for z in (-4.5, -7.0, -9.5, 2.0, 5.0) for x in (7.5, 10.0, 12.5, 5.0, 15.0)
                 for s in (side, -side)]
        # Where none of those is free, anywhere near the start.
        spots += [(d * math.cos(a), d * math.sin(a)) for d in (7.0, 9.0, 11.0, 13.0, 15.0)
                  for a in (math.pi * k / 8 for k in range(16))]
        for lx, lz in spots:
            x, z = turned(lx, lz)
            bx, bz = turned(lx, lz - 2.5)
            if clear(bx, bz, 3.0, fires, obstacles, taken, fire_gap=3.0):
                taken.append((bx, bz, 3.0))
                children.append({"name": "Ambulance", "template": "Ambulance/Ambulance",
                                 "position": [r2(x), 0, r2(z)], "rotation": [0, whole(r2(180 + math.degrees(yaw))), 0]})
                break

    # Puddles where the water will run: next to fires.
    for i, (fx, fz) in enumerate(fires[:2 + n % 3]):
        s = spot_near(fx, fz, 2.0, 3.5, 1.0, fire_gap=1.6)
        if not s:
            continue
        taken.append((s[0], s[1], 1.0))
        children.append({"name": "Puddle %d" % (i + 1), "template": "CasualWater/Puddle",
                         "position": [r2(s[0]), 0, r2(s[1])], "rotation": [0, r2(rng.uniform(0, 180)), 0]})

    if n in FOUNTAIN_LEVELS:
        s = spot_near(hx, hz, 9.0, 16.0, 2.4, tries=400, fire_gap=4.0)
        if s:
            taken.append((s[0], s[1], 2.4))
            children.append({"name": "Fountain", "template": "CasualWater/Fountain",
                             "position": [r2(s[0]), 0, r2(s[1])]})

    walkers = n in PEOPLE_LEVELS or n in COLLEAGUE_LEVELS
    if walkers:
        level["components"].append({"type": "NavMeshSurface"})
        # The ground belongs to the gameplay scene; the mesh needs a floor of
        # its own under the level (its top is the ground's).
        children.append({"name": "NavFloor", "components": [
            {"type": "BoxCollider", "fields": {"size": [84, 1, 84], "center": [0, -0.5, 0]}}]})

    van = next(((c["position"][0], c["position"][2]) for c in children if c.get("name") == "Ambulance"), None)
    if n in PEOPLE_LEVELS and van:
        # Two or three people trapped by the fires farthest out, well away
        # from the van: within reach of it they would count as rescued at once.
        far = sorted(fires, key=lambda f: -math.hypot(*f))
        count = 2 + n % 2
        placed = 0
        for fx, fz in far * count:  # round the fires again when there are few
            if placed >= count:
                break
            s = spot_near(fx, fz, 3.0, 4.5, 0.6)
            if not s or (van and math.hypot(s[0] - van[0], s[1] - van[1]) < 10.0):
                continue
            if math.hypot(s[0] - hx, s[1] - hz) > 26.0:
                continue  # where the first hose takes the firefighter
            taken.append((s[0], s[1], 0.6))
            placed += 1
            shirt = SHIRTS[(n + placed) % len(SHIRTS)]
            children.append({"name": "Person %d" % placed, "template": "People/People",
                             "position": [r2(s[0]), 0, r2(s[1])],
                             "rotation": [0, r2(math.degrees(math.atan2(-s[0], -s[1]))), 0],
                             "overrides": [{"path": "Model", "component": "ModelRenderer",
                                            "fields": {"model": BODIES[(n + placed) % len(BODIES)],
                                                       "materials": [{"slot": "Shirt", "material": shirt}]}}]})

    if n in COLLEAGUE_LEVELS:
        start = spot_near(hx, hz, 3.5, 5.0, 0.6) or turned(4.0, 0.0)
        taken.append((start[0], start[1], 0.6))
        stops = []
        for fx, fz in sorted(fires, key=lambda f: math.hypot(f[0] - hx, f[1] - hz)):
            if len(stops) >= 3:
                break
            # Within sight of the fire, a few steps short of it on the way from the start.
            d = math.hypot(fx - hx, fz - hz)
            if d < 8.0:
                continue
            x, z = hx + (fx - hx) * (d - 4.0) / d, hz + (fz - hz) * (d - 4.0) / d
            if any(math.hypot(x - sx, z - sz) < 3.0 for sx, sz in stops + [start]):
                continue
            if clear(x, z, 0.6, fires, obstacles, [], fire_gap=2.5):
                stops.append((x, z))
        route = {"name": "Colleague Route", "children": [
            {"name": "Stop %d" % (i + 1), "position": [r2(x), 0, r2(z)]} for i, (x, z) in enumerate(stops)]}
        children.append(route)
        children.append({"name": "Colleague", "template": "Colleague/Colleague",
                         "position": [r2(start[0]), 0, r2(start[1])],
                         "overrides": [{"path": "", "component": "ColleagueRoute", "fields": {
                             "points": ["Colleague Route/Stop %d" % (i + 1) for i in range(len(stops))]}}]})

    # Last, round what is already placed: a few small parks in the open, a
    # lawn in a stone kerb, the bigger ones with a round flower bed. Flat,
    # no collider, never on a fire, a person, the van, a puddle or the street
    # behind the start.
    reach = max([math.hypot(fx - hx, fz - hz) for fx, fz in fires] + [12.0]) + 4.0
    for i in range(4):
        rx, rz = rng.uniform(2.0, 3.4), rng.uniform(1.5, 2.6)
        r = max(rx, rz) + 0.2
        for _ in range(300):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(5.0, reach)
            x, z = hx + d * math.cos(a), hz + d * math.sin(a)
            ahead = (x - hx) * math.sin(yaw) + (z - hz) * math.cos(yaw)
            if ahead - r > -1.5 and clear(x, z, r, fires, obstacles, taken, fire_gap=3.0):
                break
        else:
            continue
        taken.append((x, z, r))
        pieces = [visual("Kerb", "Cylinder", "Materials/KerbStone", (0, 0.03, 0), (2 * rx + 0.4, 0.03, 2 * rz + 0.4),
                         shadows=False),
                  visual("Lawn", "Cylinder", "Materials/Lawn", (0, 0.045, 0), (2 * rx, 0.03, 2 * rz), shadows=False)]
        if rx > 2.6:
            pieces.append(visual("Flowers", "Cylinder", "Materials/FlowerRound", (0, 0.06, 0), (rx, 0.04, rz),
                                 shadows=False))
        children.append({"name": "Park %d" % (i + 1), "position": [r2(x), 0, r2(z)],
                         "rotation": [0, r2(rng.uniform(0, 180)), 0], "children": pieces})
    return level


def dress_levels():
    for n in range(1, LEVEL_COUNT + 1):
        path = os.path.join(ROOT, "Levels", "Level %d.json" % n)
        if not os.path.exists(path):
            print("Level %d: missing, skipped" % n)
            continue
        with open(path, encoding="utf-8") as f:
            level = json.load(f)
        dress_level(level, n)
        write_json("Levels/Level %d.json" % n, level)
        names = [c["name"] for c in level["children"]]
        print("Level %2d: %d people, %s, %s, %d puddles%s" % (
            n, sum(1 for s in names if s.startswith("Person ")),
            "ambulance" if "Ambulance" in names else "no ambulance",
            "colleague" if "Colleague" in names else "no colleague",
            sum(1 for s in names if s.startswith("Puddle ")), ", fountain" if "Fountain" in names else ""))


def dress_scene():
    """The fever meter on the HUD and the cursor over everything."""
    path = os.path.join(ROOT, "scenes", "Gameplay.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    nodes = [n for n in scene["nodes"] if n.get("name") != "CustomCursor"]
    for node in nodes:
        if node.get("name") == "HUD":
            node["children"] = [c for c in node.get("children", []) if c.get("name") != "FeverMeter"]
            node["children"].append({"name": "FeverMeter", "template": "Fever/FeverMeter"})
    nodes.append({"name": "CustomCursor", "template": "Creative/CustomCursor"})
    scene["nodes"] = nodes
    write_json("scenes/Gameplay.json", scene)


def dress_all(scene=False):
    materials()
    ripples()
    cursor_picture()
    write_json("People/People.json", people_template())
    write_json("Ambulance/Ambulance.json", ambulance_template())
    write_json("Colleague/Colleague.json", colleague_template())
    write_json("Fever/FeverMeter.json", fever_template())
    write_json("Creative/CustomCursor.json", cursor_template())
    write_json("CasualWater/Puddle.json", puddle_template())
    write_json("CasualWater/Fountain.json", fountain_template())
    dress_levels()
    if scene:
        dress_scene()


if __name__ == "__main__":
    dress_all(scene="--scene" in sys.argv[1:])
