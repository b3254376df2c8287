"""The ambulance: a rounded van with a light bar and rear doors. Clips
"Lights" (the bar flashes red and blue, loop) and "Open" (the rear doors
swing open, once). Writes Ambulance.glb, laid out like the Ambulance
template's "Body" node (front towards +Z, wheels on the ground).

    blender -b --factory-startup --python tools/Models/ambulance.py -- [out dir]

Material slots: White, Red, Glass, Grey, Tyre, Dark, Lamp, LightRed,
LightBlue (the last two emissive).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Quaternion  # noqa: E402

import rig  # noqa: E402

P = rig.place
rig.reset()
M = rig.material
white, red, glass = M("White", "#F5F7FA"), M("Red", "#E63946"), M("Glass", "#5C7A99")
grey, tyre, dark = M("Grey", "#B8C0CC"), M("Tyre", "#2B2D42"), M("Dark", "#3D405B")
lamp = M("Lamp", "#FFF3B0", emissive=True)
l_red, l_blue = M("LightRed", "#FF3B30", emissive=True), M("LightBlue", "#2F80ED", emissive=True)

tris = {}


def part(name, pieces, parent=None):
    ob, t = rig.rigid(name, pieces, parent=parent)
    tris[name] = t
    return ob


# Blender axes: the front at -Y. The rear box and the lower cab.
part("Van", [
    (rig.bm_box((2.2, 3.3, 2.0), bevel=0.14), white, P((0, 0.8, 1.5))),
    (rig.bm_box((2.1, 1.7, 1.5), bevel=0.18), white, P((0, -1.6, 1.25))),
    # The bonnet slopes down in front of the windscreen.
    (rig.bm_box((2.08, 0.7, 0.55), bevel=0.12), white, P((0, -2.15, 0.85))),
    (rig.bm_box((2.26, 4.92, 0.24), bevel=0.03), red, P((0, -0.02, 1.05))),
    (rig.bm_box((1.8, 0.06, 0.62), bevel=0.02), glass, P((0, -2.455, 1.62), rot=(-8, 0, 0))),
    (rig.bm_box((0.05, 0.9, 0.52), bevel=0.015), glass, P((1.06, -1.7, 1.62))),
    (rig.bm_box((0.05, 0.9, 0.52), bevel=0.015), glass, P((-1.06, -1.7, 1.62))),
    # Crosses on both sides of the box.
    (rig.bm_box((0.05, 0.24, 0.75), bevel=0.01), red, P((1.12, 0.8, 1.95))),
    (rig.bm_box((0.04, 0.75, 0.24), bevel=0.01), red, P((1.125, 0.8, 1.95))),
    (rig.bm_box((0.05, 0.24, 0.75), bevel=0.01), red, P((-1.12, 0.8, 1.95))),
    (rig.bm_box((0.04, 0.75, 0.24), bevel=0.01), red, P((-1.125, 0.8, 1.95))),
    # Bumpers, headlamps, the grille.
    (rig.bm_box((2.16, 0.2, 0.26), bevel=0.06), dark, P((0, -2.52, 0.55))),
    (rig.bm_box((2.16, 0.18, 0.24), bevel=0.06), dark, P((0, 2.5, 0.55))),
    (rig.bm_box((0.36, 0.06, 0.18), bevel=0.03), lamp, P((0.72, -2.5, 0.92))),
    (rig.bm_box((0.36, 0.06, 0.18), bevel=0.03), lamp, P((-0.72, -2.5, 0.92))),
    (rig.bm_box((0.8, 0.05, 0.22), bevel=0.02), grey, P((0, -2.505, 0.9))),
    # The roof bar's base, over the cab.
    (rig.bm_box((1.5, 0.36, 0.1), bevel=0.03), dark, P((0, -0.5, 2.54))),
])
for name, x, y in (("WheelFL", -1.02, -1.55), ("WheelFR", 1.02, -1.55),
                   ("WheelBL", -1.02, 1.55), ("WheelBR", 1.02, 1.55)):
    part(name, [(rig.bm_cylinder(0.38, 0.3, segments=10, bevel=0.05), tyre, P((x, y, 0.38), rot=(0, 90, 0))),
                (rig.bm_cylinder(0.2, 0.32, segments=8), grey, P((x, y, 0.38), rot=(0, 90, 0)))])

# Light bar: a lens for each colour (always lit a little) and a brighter
# flash over it that the Lights clip scales in and out.
for name, mat, x in (("LightRed", l_red, -0.45), ("LightBlue", l_blue, 0.45)):
    part(name, [(rig.bm_box((0.55, 0.3, 0.16), bevel=0.04), mat, P((x, -0.5, 2.66)))])
flashes = []
for name, mat, x in (("FlashRed", l_red, -0.45), ("FlashBlue", l_blue, 0.45)):
    hinge = rig.pivot(name, (x, -0.5, 2.66))
    part(name + "Glow", [(rig.bm_box((0.62, 0.36, 0.2), bevel=0.06), mat, P((x, -0.5, 2.66)))], parent=hinge)
    flashes.append(hinge)

# Rear doors, hinged at the box's back corners.
doors = []
for name, hinge_x, sign in (("DoorL", 0.96, 1), ("DoorR", -0.96, -1)):
    hinge = rig.pivot(name, (hinge_x, 2.47, 1.5))
    part(name + "Panel", [
        (rig.bm_box((0.94, 0.05, 1.72), bevel=0.02), grey, P((hinge_x - sign * 0.48, 2.47, 1.5))),
        (rig.bm_box((0.6, 0.06, 0.45), bevel=0.02), glass, P((hinge_x - sign * 0.48, 2.48, 1.9))),
        (rig.bm_box((0.08, 0.07, 0.2), bevel=0.01), dark, P((hinge_x - sign * 0.86, 2.50, 1.4))),
    ], parent=hinge)
    doors.append((hinge, sign))

# Lights: red, then blue, four flashes a second each.
on, off = (1, 1, 1), (0.01, 0.01, 0.01)
red_keys = [(0, {"scale": on}), (7, {"scale": off}), (15, {"scale": on}), (22, {"scale": off}), (30, {"scale": on})]
blue_keys = [(0, {"scale": off}), (7, {"scale": on}), (15, {"scale": off}), (22, {"scale": on}), (30, {"scale": off})]
rig.object_clip([(flashes[0], red_keys), (flashes[1], blue_keys)], "Lights", interpolation="CONSTANT")

# Open: both doors swing out past square, with a little settle.
open_keys = []
for hinge, sign in doors:
    def yaw(deg):
        return {"rotation": Quaternion((0, 0, 1), math.radians(-sign * deg))}
    open_keys.append((hinge, [(0, yaw(0)), (24, yaw(112)), (32, yaw(104)), (40, yaw(106))]))
rig.object_clip(open_keys, "Open", interpolation="BEZIER")

rig.export("Ambulance")
print(f"Ambulance: {sum(tris.values())} triangles")
