#!/usr/bin/env python3
"""Writes the level templates (assets/Levels/Level N.json), the gameplay and
main scenes and the materials they use (with the street and flower-bed
pictures).

Sixty levels in twelve chapters of five; the fifth of a chapter is its
special one, a little harder. Chapters take turns with the looks of the four
arenas (city block, suburb, forest camp, harbour), and every level keeps its
content inside the clearing each arena leaves round the origin (CLEARING),
so it plays in whichever arena the player stands in.

The first nine levels teach: fires round the hydrant at the origin, where
the firefighter starts, a few more and a little farther out each time, with
walls and houses in the way; all of them are won without an upgrade. From
level 10 on, each level is built from a layout and the upgrades a player who
buys what the coins allow has by then (owned_by):

    open     fires in the open round the start (a breather)
    far      the hydrant off to one side of the clearing and fires spread
             beyond the hose's reach: the hose or the range upgrade
    fence    fires in a fenced yard (fence) or on an island in a basin of
             water (basin): the firefighter cannot walk up to them and
             sprays over the edge, so they need the range upgrade
    house    fires on every side of a few houses, more of them than the
             first tank holds once the chapters get on: tank and power
    special  the chapter's fifth: far, a yard or basin and the houses at once

Fences and basin edges are on the barrier layer (11): they stop the
firefighter and the people but not the aim probe, which stops at walls and
houses (layer 10). Run it again after changing the numbers; the level check
test plays every level at upgrade level 0, and the balance run
(firefighter --headless --balance, tools/BalanceReport.py) plays them as a
player who buys upgrades.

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
BARRIER_LAYER = 11
LEVEL_COUNT = 60
TEACHING_LEVELS = 9   # drawn as they always were: the first steps stay the same
LEGACY_COUNT = 20     # the length of the list those first levels were drawn for
# A key for the chest room in about one level of five, never a chapter's
# fifth, where the reward screen opens instead.
KEY_LEVELS = (2, 6, 11, 14, 18, 23, 27, 32, 36, 41, 44, 48, 53, 57)
HOSE = 30.0        # hose length at upgrade level 0
REACH = 7.5        # how close the firefighter must stand to a fire
HOSE_STEP = 5.0    # per hose upgrade
RANGE_STEP = 5.0   # per range upgrade: the bot stands that much farther off
# Every arena's backdrop (towers, pickets, tents, containers) stands beyond
# this distance from the origin; level content stays inside it.
CLEARING = 27.5
THEMES = ["CityBlock", "Suburb", "ForestCamp", "Harbour"]
REPEAT_FROM = 11
# Levels with trapped people: the dressing brings them and their ambulance.
from LevelDressing import PEOPLE_LEVELS  # noqa: E402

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
    # Garden fences and the stone of the water basins.
    "FencePaint": "#F4EFE6", "BasinStone": "#B9B2A3", "BasinBed": "#3D6F8E",
}
BUILDINGS = ["BuildingCream", "BuildingBlue", "BuildingYellow", "BuildingLilac", "BuildingPink"]


def visual(name, mesh, material, *rest, **kw):
    """A mesh node in one of the level materials (Materials/<material>)."""
    return ContentKit.visual(name, mesh, "Materials/" + material, *rest, **kw)


def model(name, path, slots=()):
    """A node drawing a model of assets/Models, its slots in level materials."""
    fields = {"model": path}
    if slots:
        fields["materials"] = [{"slot": slot, "material": "Materials/" + m} for slot, m in slots]
    return {"name": name, "components": [{"type": "ModelRenderer", "fields": fields}]}


def box_obstacle(name, x, z, w, d, h, yaw, material, roof=False):
    """A static box the firefighter and the aim probe both bump into."""
    if not roof:
        children = [visual("Body", "Cube", material, (0, h / 2, 0), (w, h, d))]
    else:
        # A house: the House model (4 by 4 m, 3 m to the eaves) stretched to
        # the box, its door and front windows towards -z, in the level's
        # wall colour. It stands on a pavement a little wider than it is,
        # with a flower bed under the windows; both stay below the ankle and
        # have no collider, so only the box counts for play.
        house = model("House", "Models/House", [("Wall", material), ("Roof", "Roof"), ("Window", "Window")])
        house["scale"] = [r2(w / 4.0), r2(h / 3.0), r2(d / 4.0)]
        house["rotation"] = [0, 180, 0]
        children = [house,
                    visual("Pavement", "Cube", "Sidewalk", (0, 0.025, 0), (w + 1.0, 0.05, d + 1.0), shadows=False),
                    visual("Flowers", "Cube", "FlowerBed", (0, 0.06, -d / 2 - 0.3), (w * 0.75, 0.12, 0.45),
                           shadows=False)]
    return {"name": name, "layer": OBSTACLE_LAYER, "position": [r2(x), 0, r2(z)], "rotation": [0, r2(yaw), 0],
            "components": [{"type": "BoxCollider", "fields": {"size": [r2(w), r2(h), r2(d)],
                                                              "center": [0, r2(h / 2), 0]}}],
            "children": children}


def tree(name, x, z):
    # A tree stands in a round of lawn.
    return {"name": name, "position": [r2(x), 0, r2(z)], "children": [
        visual("Lawn", "Cylinder", "Lawn", (0, 0.03, 0), (2.4, 0.03, 2.4), shadows=False),
        model("Model", "Models/Tree", [("TreeTrunk", "TreeTrunk"), ("TreeLeaves", "TreeLeaves")])]}


def hydrant():
    # The hose comes off the outlet on the post's side, not out of the ground.
    # It stands in a circle of terracotta paving, which marks the start.
    return {"name": "Hydrant", "children": [
        visual("Ring", "Cylinder", "KerbStone", (0, 0.01, 0), (3.6, 0.01, 3.6), shadows=False),
        visual("Circle", "Cylinder", "StartStone", (0, 0.02, 0), (3.0, 0.02, 3.0), shadows=False),
        model("Model", "Models/Hydrant", [("Hydrant", "Hydrant"), ("HydrantCap", "HydrantCap")]),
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
    """Difficulty knobs of teaching level n (1-based)."""
    special = n % 5 == 0
    t = (n - 1) / (LEGACY_COUNT - 1)
    fires = 1 + round(10 * t ** 0.9) + (1 if special else 0)
    dead = 5.0 + 1.3 * t + (0.4 if special else 0.0)
    radius = min(HOSE + REACH - 3.0, 9.0 + 26.0 * t ** 0.8)
    walls = 0 if n < 4 else min(6, 1 + (n - 4) // 3)
    buildings = 0 if n < 3 else min(7, 1 + (n - 3) // 2)
    return fires, dead, radius, walls, buildings, special


def make_level(n):
    if n > TEACHING_LEVELS:
        return designed_level(n)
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


# ---------------------------------------------------------------- levels 10-60

def upgrades_needed(n):
    """Upgrade levels of each kind a level from 10 on may ask for: fewer than
    the simulated player (tools/BalanceReport.py) owns by then in every kind,
    so a player who buys what the coins allow is never short."""
    return max(0, min(7, (n - 8) // 6))


def tank_capacity(k):
    """Fire strength (deadTime x startVolume summed, in tenths of a fire's
    worth as the tank measures it) a tank and stream power at upgrade level k
    put out: 95 at level 0, the first tank measured on the teaching levels."""
    return 95.0 * (18 + 3 * k) / 18.0 * (6 + 0.6 * k) / 6.0


def layout_of(n):
    kind = {1: "open", 2: "far", 3: "fence", 4: "house", 0: "special"}[n % 5]
    return kind


def theme_of(n):
    return THEMES[((n - 1) // 5) % len(THEMES)]


def fire_mass(n, kind):
    """The level's total fire strength, sum of 0.9 x deadTime over its fires."""
    k = upgrades_needed(n)
    if kind == "open":
        return 0.55 * tank_capacity(0) if k < 3 else 0.72 * tank_capacity(k)
    if kind in ("far", "fence"):
        return 0.5 * tank_capacity(0) if k < 2 else 0.5 * tank_capacity(k)
    if kind == "house":
        return 0.42 * tank_capacity(0) if k < 2 else (0.72 if k < 5 else 0.64) * tank_capacity(k)
    return 0.6 * tank_capacity(0) if k < 2 else 0.82 * tank_capacity(k)  # special


class Layout:
    """What is placed so far: fires, round obstacles and barrier areas, for
    keeping new pieces clear of old ones."""

    def __init__(self, rng, hydrant=(0.0, 0.0)):
        self.rng = rng
        self.hydrant = hydrant
        self.fires = []        # (x, z)
        self.round = []        # (x, z, radius) of houses and walls
        self.areas = []        # (x0, z0, x1, z1) of yards and basins, fires inside them allowed only on purpose
        self.children = []

    def inside(self, x, z, r=0.0):
        return math.hypot(x, z) + r <= CLEARING

    def clear(self, x, z, r, fire_gap=4.5):
        if not self.inside(x, z, r):
            return False
        if math.hypot(x - self.hydrant[0], z - self.hydrant[1]) < 5.0 + r:
            return False
        if any(math.hypot(x - fx, z - fz) < fire_gap + r for fx, fz in self.fires):
            return False
        if any(math.hypot(x - ox, z - oz) < orad + r + 1.2 for ox, oz, orad in self.round):
            return False
        if any(x0 - r - 1.5 < x < x1 + r + 1.5 and z0 - r - 1.5 < z < z1 + r + 1.5 for x0, z0, x1, z1 in self.areas):
            return False
        return True

    def add_fire(self, x, z, dead, y=0.0):
        self.fires.append((x, z))
        node = fire("Fire (%d)" % len(self.fires), x, z, round(dead, 2))
        if y:
            node["position"][1] = r2(y)
        self.children.append(node)

    def scatter(self, count, dead, lo, hi, spread=math.pi, around=None):
        """Fires at lo..hi from `around` (the hydrant), within `spread` of the
        way it faces (+z from the hydrant towards the clearing's middle)."""
        cx, cz = around or self.hydrant
        facing = math.atan2(-cz, -cx) if (cx or cz) else math.pi / 2
        placed, tries = 0, 0
        while placed < count and tries < 4000:
            tries += 1
            d = self.rng.uniform(lo, hi)
            a = facing + self.rng.uniform(-spread, spread)
            x, z = cx + d * math.cos(a), cz + d * math.sin(a)
            if not self.clear(x, z, 0.6):
                continue
            self.add_fire(x, z, dead + self.rng.uniform(-0.4, 0.4))
            placed += 1
        return placed


def fence_yard(name, cx, cz, side, yaw=0.0):
    """A square garden fence: posts and two rails on each side, a collider on
    the barrier layer along each side. The firefighter sprays over it."""
    half = side / 2
    sides = []
    for i, (dx, dz, rot) in enumerate(((0, half, 0), (0, -half, 0), (half, 0, 90), (-half, 0, 90))):
        posts = [visual("Post%d" % k, "Cube", "FencePaint", (-half + k * side / max(1, round(side / 2.0)), 0.45, 0),
                        (0.14, 0.9, 0.14)) for k in range(int(round(side / 2.0)) + 1)]
        rails = [visual("RailTop", "Cube", "FencePaint", (0, 0.75, 0), (side, 0.09, 0.06)),
                 visual("RailLow", "Cube", "FencePaint", (0, 0.35, 0), (side, 0.09, 0.06))]
        sides.append({"name": "Side %d" % (i + 1), "layer": BARRIER_LAYER, "position": [r2(dx), 0, r2(dz)],
                      "rotation": [0, rot, 0],
                      "components": [{"type": "BoxCollider", "fields": {"size": [r2(side + 0.3), 1.2, 0.3],
                                                                          "center": [0, 0.6, 0]}}],
                      "children": posts + rails})
    lawn = visual("Lawn", "Cube", "Lawn", (0, 0.02, 0), (side - 0.2, 0.04, side - 0.2), shadows=False)
    return {"name": name, "position": [r2(cx), 0, r2(cz)], "rotation": [0, r2(yaw), 0],
            "children": [lawn] + sides}


ISLAND_TOP = 0.56  # a basin's island stands above its water (0.35)


def basin(name, cx, cz, side):
    """A square basin of water edged in stone, an island in its middle. The
    whole basin is one collider on the barrier layer: nobody walks on water."""
    import LevelDressing
    water = LevelDressing.water_surface("Water", (0, 0.35, 0), (side - 1.0, 0.01, side - 1.0), [0.2, 0.1], 0.06)
    water["components"][0]["fields"]["mesh"] = "Cube"
    edges = [visual("Edge%d" % i, "Cube", "BasinStone", pos, size) for i, (pos, size) in enumerate((
        ((0, 0.25, side / 2 - 0.3), (side, 0.5, 0.6)), ((0, 0.25, -side / 2 + 0.3), (side, 0.5, 0.6)),
        ((side / 2 - 0.3, 0.25, 0), (0.6, 0.5, side)), ((-side / 2 + 0.3, 0.25, 0), (0.6, 0.5, side))))]
    bed = visual("Bed", "Cube", "BasinBed", (0, 0.1, 0), (side - 1.0, 0.2, side - 1.0), shadows=False)
    island = visual("Island", "Cylinder", "BasinStone", (0, 0.28, 0), (5.0, 0.28, 3.2))
    return {"name": name, "layer": BARRIER_LAYER, "position": [r2(cx), 0, r2(cz)],
            "components": [{"type": "BoxCollider", "fields": {"size": [r2(side), 1.0, r2(side)],
                                                              "center": [0, 0.5, 0]}}],
            "children": [bed, water] + edges + [island]}


def designed_level(n):
    rng = random.Random(7000 + n)
    kind = layout_of(n)
    theme = theme_of(n)
    k = upgrades_needed(n)
    special = kind == "special"
    far = kind in ("far", "special") and (kind == "far" or n >= 15)
    hydrant_at = (0.0, 0.0)
    facing = 0.0
    yard_level = kind == "fence" or (special and n >= 20)
    # An off-centre start is on the near side of the clearing (-z): the
    # camera looks along +z, so the level lies ahead in view.
    if yard_level and not far:
        # The yard or basin takes the clearing's middle; the start is beside it.
        a = rng.uniform(-0.8 * math.pi, -0.2 * math.pi)
        hydrant_at = (18.0 * math.cos(a), 18.0 * math.sin(a))
        facing = math.degrees(math.atan2(-hydrant_at[0], -hydrant_at[1]))
    if far:
        # Off to one side of the clearing, facing its middle: the far side
        # lies beyond the hose's reach.
        a = rng.uniform(-0.8 * math.pi, -0.2 * math.pi)
        hydrant_at = (22.5 * math.cos(a), 22.5 * math.sin(a))
        facing = math.degrees(math.atan2(-hydrant_at[0], -hydrant_at[1]))
    lay = Layout(rng, hydrant_at)
    post = hydrant()
    post["position"] = [r2(hydrant_at[0]), 0, r2(hydrant_at[1])]
    post["rotation"] = [0, r2(facing), 0]
    lay.children.append(post)
    if n in PEOPLE_LEVELS:
        # The ambulance's place beside the start, kept before anything else
        # is placed: the van reaches 5 m back from its doors.
        c, s_ = math.cos(math.radians(facing)), math.sin(math.radians(facing))
        for lx, lz in ((8.0, -1.0), (-8.0, -1.0), (8.0, 4.0), (-8.0, 4.0), (11.0, 8.0), (-11.0, 8.0)):
            rx, rz = hydrant_at[0] + lx * c + lz * s_, hydrant_at[1] - lx * s_ + lz * c
            bx, bz = hydrant_at[0] + lx * c + (lz - 2.9) * s_, hydrant_at[1] - lx * s_ + (lz - 2.9) * c
            if math.hypot(bx, bz) + 3.2 <= CLEARING:
                lay.round.append((bx, bz, 3.2))
                lay.children.append({"name": "Parking", "position": [r2(rx), 0, r2(rz)],
                                     "rotation": [0, r2(facing + 180), 0], "children": [
                                         visual("Pad", "Cube", "KerbStone", (0, 0.02, 2.9), (3.2, 0.04, 6.2),
                                                shadows=False)]})
                break
    mass = fire_mass(n, kind) * (1.08 if special else 1.0)
    dead = 5.0 + 0.1 * (n - 10) + rng.uniform(-0.3, 0.3)
    hx, hz = hydrant_at

    # Barriers first: a yard (city, suburb) or a basin (forest, harbour) whose
    # fires the firefighter can only reach with the range upgrade.
    if yard_level:
        # Past what the first aim probe finds from the edge (about 11 m from
        # the body: its reach, its radius and the fire's), within the
        # first range upgrade's.
        standoff = 12.3
        side = 2 * (standoff - 0.9)
        cx = cz = None
        for _ in range(4000):
            x, z = rng.uniform(-CLEARING, CLEARING), rng.uniform(-CLEARING, CLEARING)
            gap = math.hypot(max(abs(x - hx) - side / 2, 0.0), max(abs(z - hz) - side / 2, 0.0))
            if math.hypot(x, z) + side * 0.71 <= CLEARING and gap >= 5.0:
                cx, cz = x, z
                break
        if cx is not None:
            yard = theme in ("CityBlock", "Suburb")
            lay.areas.append((cx - side / 2, cz - side / 2, cx + side / 2, cz + side / 2))
            lay.children.append(fence_yard("Fence Yard", cx, cz, side) if yard else basin("Basin", cx, cz, side))
            inner = 1 if side < 20 else 2
            for i in range(inner):
                ox = 0.0 if inner == 1 else (-1.6 if i == 0 else 1.6)
                lay.add_fire(cx + ox, cz, dead + 2.0, y=0.0 if yard else ISLAND_TOP)
            mass -= inner * 0.9 * (dead + 2.0)

    # Far levels: fires beyond what the first hose and reach cover.
    if far:
        need = min(1 + k // 2, 3)
        lo = HOSE + REACH + (need - 1) * HOSE_STEP + 1.5
        hi = HOSE + REACH + need * HOSE_STEP - 1.5
        count = 3 if kind == "far" else 2
        got = 0
        for _ in range(3000):
            if got >= count:
                break
            d = rng.uniform(max(lo, 38.5), max(hi, 40.0))
            a = math.atan2(-hz, -hx) + rng.uniform(-0.9, 0.9)
            x, z = hx + d * math.cos(a), hz + d * math.sin(a)
            if lay.clear(x, z, 0.6):
                lay.add_fire(x, z, dead)
                got += 1
        mass -= got * 0.9 * dead

    # Houses with fires on several of their sides: walked round, one side at a time.
    houses = 0
    if kind in ("house", "special") or theme == "CityBlock":
        wanted = (3 if k >= 2 else 2) if kind == "house" else 2 if special else 1
        for _ in range(600):
            if houses >= wanted:
                break
            w, d, h = rng.uniform(5.0, 7.5), rng.uniform(4.0, 6.0), rng.uniform(3.0, 4.5)
            half = math.hypot(w, d) / 2
            dist = rng.uniform(9.0, 22.0)
            a = rng.uniform(0, 2 * math.pi)
            x, z = hx + dist * math.cos(a), hz + dist * math.sin(a)
            if not lay.inside(x, z, half + 3.5) or not lay.clear(x, z, half + 2.5):
                continue
            yaw = rng.choice([0, 0, 90, 15, -20])
            lay.round.append((x, z, half))
            houses += 1
            lay.children.append(box_obstacle("House %d" % houses, x, z, w, d, h, yaw, rng.choice(BUILDINGS),
                                             roof=True))
            # A fire by each of three or four walls, a step out from it.
            c, s_ = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            sides = [(0, d / 2 + 2.6), (0, -d / 2 - 2.6), (w / 2 + 2.6, 0), (-w / 2 - 2.6, 0)]
            rng.shuffle(sides)
            for lx, lz in sides[:4 if kind == "house" and k >= 2 else 3]:
                fx, fz = x + lx * c + lz * s_, z - lx * s_ + lz * c
                if lay.inside(fx, fz, 0.6) and not any(math.hypot(fx - a_, fz - b_) < 3.5 for a_, b_ in lay.fires):
                    lay.add_fire(fx, fz, dead)
                    mass -= 0.9 * dead

    # The rest of the water the level asks for, in the open within the hose's reach.
    if mass > 0:
        per = 0.9 * dead
        count = max(1, int(round(mass / per)))
        if count > 16:
            # Few enough to find room for: stronger fires instead of more.
            per = mass / 16
            count = 16
        lay.scatter(count, per / 0.9, 7.0, min(HOSE + REACH - 4.0, 26.0), spread=math.pi)

    # Walls in front of a few fires: the aim probe stops at them.
    walls = min(4, 1 + (n - 10) // 12)
    for i, (fx, fz) in enumerate(sorted(lay.fires, key=lambda f: -math.hypot(f[0] - hx, f[1] - hz))[:walls * 2]):
        if i >= walls * 2 or len([c for c in lay.children if c["name"].startswith("Wall")]) >= walls:
            break
        dist = math.hypot(fx - hx, fz - hz)
        if dist < 10:
            continue
        kk = (dist - 3.2) / dist
        wx, wz = hx + (fx - hx) * kk, hz + (fz - hz) * kk
        length = rng.uniform(3.5, 5.0)
        if any(math.hypot(wx - sx, wz - sz) < 3.5 for sx, sz in lay.fires if (sx, sz) != (fx, fz)):
            continue
        if any(math.hypot(wx - ox, wz - oz) < orad + length / 2 + 2.0 for ox, oz, orad in lay.round):
            continue
        if any(x0 - 3 < wx < x1 + 3 and z0 - 3 < wz < z1 + 3 for x0, z0, x1, z1 in lay.areas):
            continue
        lay.round.append((wx, wz, length / 2))
        lay.children.append(box_obstacle("Wall %d" % (len(lay.round)), wx, wz, length, 0.5, 2.2,
                                         math.degrees(math.atan2(fx - hx, fz - hz)), "WallBrick"))

    # Trees for the look: thicker in the forest, a few elsewhere.
    trees = {"ForestCamp": 14, "Suburb": 8, "CityBlock": 4, "Harbour": 3}[theme]
    for i in range(trees):
        for _ in range(60):
            x, z = rng.uniform(-CLEARING, CLEARING), rng.uniform(-CLEARING, CLEARING)
            if lay.clear(x, z, 1.2, fire_gap=3.0):
                lay.round.append((x, z, 0.4))
                lay.children.append(tree("Tree %d" % (i + 1), x, z))
                break

    if n in KEY_LEVELS:
        for _ in range(500):
            d, a = rng.uniform(9, 20), rng.uniform(0, 2 * math.pi)
            x, z = hx + d * math.cos(a), hz + d * math.sin(a)
            if lay.clear(x, z, 1.0, fire_gap=3.0):
                lay.children.append({"template": "Key/Key", "name": "Key", "position": [r2(x), 0, r2(z)]})
                break

    return {"name": "Level %d" % n, "components": [{"type": "Level"}], "children": lay.children}


def describe(n):
    """One line on level n for the generator's summary."""
    if n <= TEACHING_LEVELS:
        f, d, r, w, b, s = level_spec(n)
        return "%2d fires, burn %.1f s, spread %.0f m, %d walls, %d houses%s" % (
            f, d, r, w, b, " (special)" if s else "")
    return "%-7s %-10s upgrades asked %d, fire strength %.0f" % (
        layout_of(n), theme_of(n), upgrades_needed(n), fire_mass(n, layout_of(n)))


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
    # Arrows at the screen's edge towards burning fires out of view, each
    # with the distance or the number of fires that way (FireArrows fills
    # the label and makes the pool from the first arrow).
    arrows = ui("FireArrows", (0, 0), (1, 1), (0, 0), (0, 0), components=[{"type": "FireArrows"}], children=[
        ui("Arrow", (0.5, 0.5), (0.5, 0.5), (0, 0), (104, 104), active=False,
           components=[image("#FFFFFFFF", sprite="Icons/arrow")],
           children=[ui("Label", (0.5, 0.5), (0.5, 0.5), (0, 0), (150, 64),
                        components=[image("#0000008C", sprite="Icons/pill")],
                        children=[ui("Text", (0, 0), (1, 1), components=[text("", 44)])])])])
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
            "children": [stick, arrows, top, gear, caption, hint, tank, give_up]}


def result_card():
    def message(name, label, color, key):
        return ui(name, (0, 0.5), (1, 0.5), (0, 90), (0, 200), active=False,
                  components=[text(label, 120, color), loc(key)])
    # The whole screen takes the touches, but the shade stops under the top
    # bar: the coin counter counts the payout's coins in as they land.
    panel = ui("Panel", (0, 0), (1, 1), components=[image("#0B1A2A00", raycast=True)], children=[
        ui("Shade", (0, 0), (1, 1), (0, 0), (0, -190), (0.5, 0), components=[image("#0B1A2ACC")]),
        ui("Card", (0.5, 0.5), (0.5, 0.5), (0, 60), (900, 620), components=[image("#FFFFFFF2")], children=[
            message("Win", "LEVEL CLEAR!", "#2FA84FFF", "result.win"),
            message("OutOfWater", "OUT OF WATER", "#E0533BFF", "result.outOfWater"),
            message("GiveUp", "GAVE UP", "#8A94A6FF", "result.gaveUp"),
            ui("Earn", (0, 0.5), (1, 0.5), (0, -110), (0, 180), components=[text("+0$", 140, "#F2A516FF")])])],
        active=False)
    panel["components"].append({"type": "ResultUI", "fields": {
        "earnText": "ResultCard/Panel/Card/Earn", "winObject": "ResultCard/Panel/Card/Win",
        "outOfWaterObject": "ResultCard/Panel/Card/OutOfWater", "giveUpObject": "ResultCard/Panel/Card/GiveUp"}})
    # The payout's coins fly over the card from the fire to the counter; the
    # pool is made from the one coin.
    coins = ui("CoinFlight", (0, 0), (1, 1), components=[{"type": "CoinFlight"}], children=[
        ui("Coin", (0.5, 0.5), (0.5, 0.5), (0, 0), (84, 84), active=False,
           components=[image("#FFC83DFF", sprite="Icons/coin")])])
    return {"name": "ResultCard", "layer": 5,
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 500}},
                           {"type": "ResultCard", "fields": {"panel": "ResultCard/Panel", "showTime": 2.0}}],
            "children": [panel, coins]}


def firefighter():
    # The Classic skin until the wearer puts the equipped one in its place;
    # the model carries the tank and holds the nozzle.
    model = {"name": "Model", "children": [{"name": "Classic", "template": "Skins/Classic"}]}
    # Where the hose leaves the tank on the model's back.
    tank = {"name": "Tank", "position": [0, 1.05, -0.32]}
    nozzle = {"name": "Nozzle", "position": [0.28, 1.0, 0.42], "components": [
        {"type": "AudioSource", "fields": {"clip": "Sounds/water", "loop": True, "volume": 0.05,
                                           "playOnAwake": True}},
        {"type": "WaterThrower", "fields": {"stroke": "Stream", "hitFX": "Splash", "throwMask": [FIRE_LAYER],
                                            "startPoint": "Player/Nozzle/Tip", "particlePrefab": TRACKING_POINT,
                                            "dropCurve": DROP_CURVE}}],
        "children": [{"name": "Tip", "position": [0, 0, 0.45]}]}
    # Layer 8, the character layer: keys and people know the firefighter by it.
    return {"name": "Player", "layer": 8, "position": [0, 0, 1.5], "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "drag": 0, "freezeRotationX": True, "freezeRotationY": True,
                                         "freezeRotationZ": True, "useGravity": True}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "PlayerController", "fields": {"actions": "Input/PlayerInput", "forceMode": "Force"}},
        {"type": "Player", "fields": {"rope": "Hose", "tube": "HUD/TankGauge",
                                      "targetMask": [FIRE_LAYER, OBSTACLE_LAYER]}}],
            "children": [model, tank, nozzle]}


# The stream's sag below the nozzle's aim, over the share of the drop range
# (15 units, or the distance to the fire when farther): a falling arc,
# 1.2 x share squared, so a near stream runs almost straight and a far one
# bends down into the fire. Its end stays within the hit sphere of a fire's
# collider at every range (1.2 below the aim line at most).
DROP_CURVE = [[0, 0, 0, 0], [0.5, -0.3, -1.2, -1.2], [1, -1.2, -2.4, -2.4]]


# The water stream's tracking points, shared by every nozzle: a place on the
# stream, with a small bead that only debug mode shows.
TRACKING_POINT = "Water/TrackingPoint"


def tracking_point():
    return {"name": "TrackingPoint", "children": [
        visual("Bead", "Sphere", "Water", (0, 0, 0), (0.3, 0.3, 0.3), shadows=False)]}


def stream():
    # An eleven-sided cross-section, slightly flattened, and a width that
    # swells towards the end where the water breaks up.
    pts = [[r2(0.19 * math.cos(2 * math.pi * i / 11)), r2(0.16 * math.sin(2 * math.pi * i / 11))] for i in range(11)]
    return {"name": "Stream", "components": [
        {"type": "PolygonOutline", "fields": {"points": pts}},
        {"type": "Stroke", "fields": {"polygon": "Stream", "curve": [[0, 0.8, 0, 0.6], [0.7, 1.3, 0.8, 0.8],
                                                                      [1, 2.2, 3, 0]],
                                      "noiseScale": 0.15, "noiseFrequence": 1.2}},
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"material": "Water/Stream", "castShadows": False}}]}


def stream_fx():
    # Droplets along the stream and the wet patches where it lands; on a node
    # of its own, since the stream's node is hidden while the stream is in.
    return {"name": "StreamFX", "components": [
        {"type": "StreamLook", "fields": {"thrower": "Player/Nozzle", "droplets": "StreamFX/Droplets",
                                          "tube": "Stream", "puddlePrefab": "Water/Puddle"}}],
            "children": [{"name": "Droplets", "components": [
                {"type": "BillboardRenderer", "fields": {"material": "Water/Droplets", "worldSpace": True}}]}]}


def gameplay_scene():
    levels = ["Levels/Level %d" % n for n in range(1, LEVEL_COUNT + 1)]
    nodes = [
        # Past the last level the list starts over at the third chapter, not
        # at the first steps.
        {"name": "Gameplay", "components": [{"type": "Gameplay", "fields": {
            "levels": levels, "repeatFrom": REPEAT_FROM, "player": "Player", "giveUpButton": "HUD/GiveUp", "uiParent": "UIRoot",
            # Named here: once agreed to, the panel is hidden, and a level end
            # looking for it by name would find nothing.
            "privacyPanel": "Privacy/PrivacyPanel"}}]},
        firefighter(),
        stream(),
        stream_fx(),
        {"name": "Hose", "components": [
            {"type": "Rope", "fields": {"attachment": "Player/Tank", "restLength": 2, "radius": 0.09,
                                        "segmentLength": 0.8, "iterations": 8,
                                        "compressionStiffness": 0}},
            {"type": "RopeCursor"},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "fields": {"material": "Materials/HoseRed", "castShadows": True}},
            {"type": "HoseRenderer", "fields": {"sides": 8}}]},
        # The hose's reach, a faint ring round the hydrant near the hose's end.
        {"name": "HoseReach", "components": [
            {"type": "HoseReach", "fields": {"rope": "Hose", "player": "Player"}},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "fields": {"material": "Materials/HoseReach", "castShadows": False}}]},
        # Where the stream lands on a fire; the nozzle shows and places it.
        {"name": "Splash", "template": "Water/Splash"},
        {"name": "Ground", "components": [
            {"type": "BoxCollider", "fields": {"size": [160, 1, 160], "center": [0, -0.5, 0]}}],
         "children": [visual("Grass", "Plane", "Grass", (0, 0, 0), (16, 1, 16)),
                      visual("Road", "Plane", "Street", (0, 0.01, -5), (8, 1, 0.5), shadows=False)]},
        {"name": "Main Camera", "position": [0, 14, -8.5], "components": [
            {"type": "Camera", "fields": {"fieldOfView": 80, "backgroundColor": "#9FD3F0FF",
                                          "nearClipPlane": 0.3, "farClipPlane": 200}},
            # The warm-up frames the firefighter closer; play eases out to the follow.
            {"type": "FollowCamera", "fields": {"target": "Player", "offset": [0, 7.5, -6],
                                                "lookOffset": [0, 0, 3.5], "warmUpOffset": [0, 5.6, -5.4],
                                                "warmUpLookOffset": [0, 0.6, 2.6]}}]},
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
    # Lit and see-through like the water, so the ring's first showing finds
    # the stream's shader already built rather than building one mid-play.
    write("Materials/HoseReach.json", {"color": "#FFF6E0FF", "blend": "Alpha", "lit": True, "doubleSided": True})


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
        print("Level %2d: %s" % (n, describe(n)))


if __name__ == "__main__":
    main()
