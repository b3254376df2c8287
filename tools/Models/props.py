"""Static props in the characters' style: the hydrant (its hose outlet
where the level's Hydrant/Outlet node is), a tree, and a house with a
pitched roof (4 m wide, 4 m deep, 3 m to the eaves). Writes Hydrant.glb,
Tree.glb, House.glb.

    blender -b --factory-startup --python tools/Models/props.py -- [out dir]

Material slots: Hydrant, HydrantCap, Steel; TreeTrunk, TreeLeaves;
Wall, Roof, Window, Door, Frame.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmesh  # noqa: E402
from mathutils import Vector  # noqa: E402

import rig  # noqa: E402

P = rig.place
M = rig.material


def model(name, pieces):
    ob, t = rig.rigid(name, pieces)
    rig.export(name)
    print(f"{name}: {t} triangles")
    return t


# Hydrant. The game mirrors glTF's X into its own left-handed space, so the
# hose outlet, on the game's +X at 0.5 m like the level's Outlet node, is
# made on Blender's -X.
rig.reset()
red, cap, steel = M("Hydrant", "#D62828"), M("HydrantCap", "#F1C40F"), M("Steel", "#8D99AE")
model("Hydrant", [
    (rig.bm_cylinder(0.24, 0.07, segments=10, bevel=0.02), red, P((0, 0, 0.035))),
    (rig.bm_cylinder(0.17, 0.62, segments=10, radius2=0.16), red, P((0, 0, 0.38))),
    (rig.bm_cylinder(0.2, 0.06, segments=10, bevel=0.015), red, P((0, 0, 0.70))),
    (rig.bm_dome(0.18, segments=10, rings=3), cap, P((0, 0, 0.72))),
    (rig.bm_cylinder(0.035, 0.07, segments=6), cap, P((0, 0, 0.92))),
    # The hose outlet, open towards +X; a capped one opposite and a big
    # pumper cap in front.
    (rig.bm_cylinder(0.075, 0.17, segments=8), red, P((-0.25, 0, 0.5), rot=(0, 90, 0))),
    (rig.bm_cylinder(0.085, 0.04, segments=8), steel, P((-0.32, 0, 0.5), rot=(0, 90, 0))),
    (rig.bm_cylinder(0.075, 0.14, segments=8), red, P((0.23, 0, 0.5), rot=(0, 90, 0))),
    (rig.bm_cylinder(0.085, 0.05, segments=8, bevel=0.01), cap, P((0.31, 0, 0.5), rot=(0, 90, 0))),
    (rig.bm_cylinder(0.1, 0.12, segments=8), red, P((0, -0.2, 0.45), rot=(90, 0, 0))),
    (rig.bm_cylinder(0.11, 0.05, segments=8, bevel=0.012), cap, P((0, -0.27, 0.45), rot=(90, 0, 0))),
])

# Tree: a tapering trunk under three lumpy rounds of leaves.
rig.reset()
trunk, leaves = M("TreeTrunk", "#8D5A3B"), M("TreeLeaves", "#5DAE4B")
rng = random.Random(7)


def lumpy(radius, seed):
    bm = rig.bm_sphere(radius, segments=8, rings=6)
    r = random.Random(seed)
    for v in bm.verts:
        v.co *= 1.0 + r.uniform(-0.1, 0.1)
    return bm


model("Tree", [
    (rig.bm_cylinder(0.17, 1.4, segments=6, radius2=0.11), trunk, P((0, 0, 0.7))),
    (rig.bm_cylinder(0.06, 0.5, segments=5, radius2=0.03), trunk, P((0.18, 0, 1.3), rot=(0, 40, 0))),
    (lumpy(0.85, 1), leaves, P((0, 0, 1.85))),
    (lumpy(0.6, 2), leaves, P((0.45, 0.2, 2.35))),
    (lumpy(0.55, 3), leaves, P((-0.4, -0.25, 2.4))),
])

# House: walls, a pitched roof with overhang, windows, a door and a chimney.
rig.reset()
wall, roof, window = M("Wall", "#F2D4A8"), M("Roof", "#C25B4A"), M("Window", "#5C7A99")
door, frame = M("Door", "#8D5A3B"), M("Frame", "#FFFFFF")
W, D, H = 4.0, 4.0, 3.0


def prism(w, d, h):
    """A roof: a triangular prism along Y, ridge at the top."""
    bm = bmesh.new()
    pts = [(-w / 2, 0), (w / 2, 0), (0, h)]
    front = [bm.verts.new((x, -d / 2, z)) for x, z in pts]
    back = [bm.verts.new((x, d / 2, z)) for x, z in pts]
    bm.faces.new(front[::-1])
    bm.faces.new(back)
    for i in range(3):
        j = (i + 1) % 3
        bm.faces.new((front[i], front[j], back[j], back[i]))
    bm.normal_update()
    return bm


pieces = [
    (rig.bm_box((W, D, H), bevel=0.06), wall, P((0, 0, H / 2))),
    (prism(W + 0.5, D + 0.5, 1.3), roof, P((0, 0, H))),
    (rig.bm_box((0.45, 0.45, 0.9), bevel=0.03), roof, P((1.0, 0.8, H + 0.9))),
    (rig.bm_box((0.9, 0.08, 1.5), bevel=0.03), door, P((0, -D / 2 - 0.02, 0.75))),
    (rig.bm_box((1.06, 0.06, 1.62), bevel=0.02), frame, P((0, -D / 2 - 0.005, 0.79))),
]
for side, y, rotz in (("front", -D / 2, 0), ("back", D / 2, 0)):
    for x in (-1.3, 1.3):
        pieces.append((rig.bm_box((0.9, 0.06, 0.9), bevel=0.02), window, P((x, y + (-0.03 if y < 0 else 0.03), H * 0.6))))
        pieces.append((rig.bm_box((1.04, 0.04, 1.04)), frame, P((x, y + (-0.01 if y < 0 else 0.01), H * 0.6))))
for x in (-W / 2, W / 2):
    pieces.append((rig.bm_box((0.06, 0.9, 0.9)), window, P((x + (-0.03 if x < 0 else 0.03), 0, H * 0.6))))
model("House", pieces)
