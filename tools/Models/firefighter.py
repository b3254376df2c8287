"""The firefighter: one rig for the player (every shop skin) and the
colleague. Writes Firefighter.glb.

    blender -b --factory-startup --python tools/Models/firefighter.py -- [out dir]

Material slots a template can replace: Suit, Stripe, Helmet, Boots, Skin,
Gloves, Eyes, Tank, Harness, Steel, Brass, plus the attachments' own (Badge,
Visor, Scarf, Fur, Goggles, Shades, Crest, Cape, Red, Pack, Gold, GoldVisor).
Attachments are "Opt_<Skin>_<Part>" nodes, hidden unless a template lists
them; the dome helmet (Opt_Classic_Helmet) is shared by the skins that wear
a dome.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Matrix, Quaternion, Vector  # noqa: E402

import characters  # noqa: E402
import rig  # noqa: E402
from characters import sym  # noqa: E402
from rig import rot  # noqa: E402

# The player's body is pushed up to its speed cap (PlayerController's
# maxVelovity, 10 m/s) within a third of a second of the stick moving, and
# the colleague walks at its agent's maxWalkSpeed (3.5 m/s).
RUN_SPEED = 10.0
WALK_SPEED = 3.5

rig.reset()
M = rig.material
mats = {
    "legs": M("Suit", "#E63946"), "torso": M("Suit", "#E63946"), "arms": M("Suit", "#E63946"),
    "leg_band": M("Stripe", "#FFD23F"), "torso_band": M("Stripe", "#FFD23F"), "cuff": M("Stripe", "#FFD23F"),
    "shoes": M("Boots", "#2B2D42"), "skin": M("Skin", "#F2C7A5"), "eyes": M("Eyes", "#1E2430"),
    "hands": M("Gloves", "#3A3F55"), "boot_h": 0.2,
}
body = characters.Body()
arm = rig.armature("Firefighter", body.bones())

b = rig.Builder()
characters.body_mesh(b, arm, body, mats, "firefighter")
# The water tank on the back on a dark harness, with a valve on top.
chest = rig.fixed("Chest")
tank_y = 0.30
b.add_bm(rig.bm_box((0.30, 0.05, 0.40), bevel=0.015), M("Harness", "#2B2D42"), rig.place((0, 0.19, 1.12)), chest)
b.add_bm(rig.bm_cylinder(0.115, 0.40, segments=10, bevel=0.03), M("Tank", "#C8CDD4"),
         rig.place((0, tank_y, 1.12)), chest)
b.add_bm(rig.bm_cylinder(0.035, 0.06, segments=6), M("Steel", "#8D99AE"), rig.place((0, tank_y, 1.35)), chest)
b.add_bm(rig.bm_cylinder(0.05, 0.025, segments=8), M("Brass", "#F1C40F"), rig.place((0, tank_y, 1.385)), chest)
# Shoulder straps over the chest.
for sx in (1, -1):
    b.add_bm(rig.bm_box((0.06, 0.36, 0.04), bevel=0.01), M("Harness", "#2B2D42"),
             rig.place((sx * 0.13, 0.0, 1.37), rot=(0, 0, 0)), chest)
body_tris = b.triangles()
mesh = b.build("FirefighterBody", armature=arm)

head_z = body.neck_z + 0.08 + body.head_r * 0.95
attach_tris = {}


def attach(name, bone, parts):
    ob, tris = rig.rigid(name, parts, arm, bone)
    attach_tris[name] = tris
    return ob


P = rig.place
# The nozzle in the right hand, on the side the stream leaves from: the
# barrel runs on from the fist along the forearm, so it points where the
# forearm points. The clips below are written for a nozzle in the left hand
# and keyed mirrored.
hand = arm.data.bones["Hand.R"]
d = (hand.tail_local - hand.head_local).normalized()
align = d.to_track_quat("Z", "Y").to_matrix().to_4x4()
c = hand.head_local + d * 0.06


def along(offset, *extra):
    return Matrix.Translation(c + d * offset) @ align @ (extra[0] if extra else Matrix())


attach("Nozzle", "Hand.R", [
    (rig.bm_cylinder(0.038, 0.30, segments=8), M("Steel", "#8D99AE"), along(0.12)),
    (rig.bm_cylinder(0.055, 0.06, segments=8, radius2=0.045), M("Brass", "#F1C40F"), along(0.29)),
    (rig.bm_cylinder(0.05, 0.05, segments=8), M("Hose", "#D62828"), along(-0.02)),
    (rig.bm_box((0.04, 0.05, 0.14), bevel=0.01), M("Eyes", "#1E2430"),
     along(0.13, Matrix.Translation((0, 0.07, 0)))),
])

H = (0, 0, head_z)


def at_head(dx=0.0, dy=0.0, dz=0.0, rot=(0, 0, 0)):
    return P((dx, dy, head_z + dz), rot=rot)


helmet = M("Helmet", "#FFD23F")
attach("Opt_Classic_Helmet", "Head", [
    (rig.bm_dome(0.2, segments=12, rings=4, scale=(1.0, 1.08, 0.9)), helmet, at_head(dy=0.0, dz=0.03)),
    (rig.bm_cylinder(0.255, 0.03, segments=12, bevel=0.008), helmet, at_head(dy=0.04, dz=0.03, rot=(0, 0, 0))),
    (rig.bm_box((0.04, 0.30, 0.05), bevel=0.012), helmet, at_head(dy=0.02, dz=0.20)),
])
attach("Opt_Classic_Badge", "Head", [
    (rig.bm_box((0.09, 0.03, 0.09), bevel=0.02), M("Badge", "#FFFFFF"), at_head(dy=-0.205, dz=0.10, rot=(-20, 0, 0))),
])
attach("Opt_Night_Visor", "Head", [
    (rig.bm_box((0.27, 0.03, 0.075), bevel=0.012), M("Visor", "#9AD1F5"), at_head(dy=-0.172, dz=0.025)),
])
ranger = [
    (rig.bm_cylinder(0.33, 0.02, segments=12), helmet, at_head(dz=0.07)),
    (rig.bm_cylinder(0.17, 0.16, segments=10, radius2=0.14, bevel=0.02), helmet, at_head(dz=0.15)),
    (rig.bm_cylinder(0.172, 0.04, segments=10), M("Stripe", "#FFD23F"), at_head(dz=0.10)),
]
attach("Opt_Forest_Hat", "Head", ranger)
neck_z = body.neck_z + 0.03
attach("Opt_Forest_Scarf", "Chest", [
    (rig.bm_cylinder(0.125, 0.08, segments=10, bevel=0.015), M("Scarf", "#2E7D32"), P((0, 0.0, neck_z))),
    (rig.bm_box((0.08, 0.03, 0.20), bevel=0.01), M("Scarf", "#2E7D32"), P((0.07, -0.13, neck_z - 0.09), rot=(8, 0, 10))),
])


def hood_shell(radius, open_y):
    bm = rig.bm_sphere(radius, segments=12, rings=8)
    import bmesh
    bmesh.ops.bisect_plane(bm, geom=bm.verts[:] + bm.edges[:] + bm.faces[:], dist=1e-5,
                           plane_co=(0, open_y, 0), plane_no=(0, -1, 0), clear_outer=True)
    return bm


def ring(radius, thickness, segments=12, sides=6):
    """A closed torus in the XZ plane, as a rig.Builder-ready bmesh."""
    import bmesh
    bm = bmesh.new()
    rows = []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        centre = Vector((math.cos(a) * radius, 0, math.sin(a) * radius))
        out = centre.normalized()
        row = []
        for j in range(sides):
            t = 2 * math.pi * j / sides
            row.append(bm.verts.new(centre + out * math.cos(t) * thickness + Vector((0, math.sin(t) * thickness, 0))))
        rows.append(row)
    for i in range(segments):
        for j in range(sides):
            a, b2 = rows[i][j], rows[i][(j + 1) % sides]
            c2, d2 = rows[(i + 1) % segments][(j + 1) % sides], rows[(i + 1) % segments][j]
            bm.faces.new((a, d2, c2, b2))
    bm.normal_update()
    return bm


hood = M("Helmet", "#FFD23F")
attach("Opt_Arctic_Hood", "Head", [(hood_shell(0.225, -0.10), hood, at_head(dy=0.02, dz=0.01))])
attach("Opt_Arctic_Fur", "Head", [(ring(0.17, 0.04, segments=12, sides=5), M("Fur", "#FFFFFF"),
                                   at_head(dy=-0.09, dz=0.0, rot=(0, 0, 0)) @ Matrix.Diagonal((1.0, 1, 1.12, 1)))])
attach("Opt_Arctic_Goggles", "Head", [
    (rig.bm_box((0.30, 0.04, 0.075), bevel=0.015), M("Goggles", "#FF8C1A"), at_head(dy=-0.17, dz=0.05)),
])
attach("Opt_Desert_Flap", "Head", [
    (rig.bm_box((0.36, 0.025, 0.17), bevel=0.008), helmet, at_head(dy=0.20, dz=-0.06, rot=(-12, 0, 0))),
])
attach("Opt_Desert_Shades", "Head", [
    (rig.bm_box((0.11, 0.025, 0.055), bevel=0.012), M("Shades", "#1E2430"), at_head(dx=0.06, dy=-0.168, dz=0.02)),
    (rig.bm_box((0.11, 0.025, 0.055), bevel=0.012), M("Shades", "#1E2430"), at_head(dx=-0.06, dy=-0.168, dz=0.02)),
])
attach("Opt_Royal_Helmet", "Head", [
    (rig.bm_cylinder(0.2, 0.16, segments=12, radius2=0.17, bevel=0.025), helmet, at_head(dz=0.11)),
    (rig.bm_cylinder(0.26, 0.025, segments=12), helmet, at_head(dy=0.02, dz=0.035)),
])
attach("Opt_Royal_Crest", "Head", [
    (rig.bm_box((0.05, 0.38, 0.15), bevel=0.02), M("Crest", "#C1121F"), at_head(dy=0.02, dz=0.25)),
])
attach("Opt_Royal_Cape", "Chest", [
    (rig.bm_box((0.48, 0.03, 0.78), bevel=0.01), M("Cape", "#C1121F"), P((0, 0.45, 0.98), rot=(-9, 0, 0))),
    (rig.bm_box((0.40, 0.26, 0.04), bevel=0.01), M("Cape", "#C1121F"), P((0, 0.30, 1.37))),
])
red = M("Red", "#D62828")
attach("Opt_Rescue_Cross", "Head", [
    (rig.bm_box((0.045, 0.03, 0.13), bevel=0.008), red, at_head(dy=-0.2, dz=0.11, rot=(-22, 0, 0))),
    (rig.bm_box((0.13, 0.03, 0.045), bevel=0.008), red, at_head(dy=-0.2, dz=0.11, rot=(-22, 0, 0))),
])
attach("Opt_Rescue_Pack", "Hips", [
    (rig.bm_box((0.12, 0.24, 0.20), bevel=0.03), M("Pack", "#C1121F"), P((0.27, 0.04, body.hip_z - 0.02))),
    (rig.bm_box((0.02, 0.04, 0.11)), M("Badge", "#FFFFFF"), P((0.335, 0.04, body.hip_z - 0.02))),
    (rig.bm_box((0.02, 0.11, 0.04)), M("Badge", "#FFFFFF"), P((0.336, 0.04, body.hip_z - 0.02))),
])
gold = M("Gold", "#FFD23F")
attach("Opt_Chief_Comb", "Head", [
    (rig.bm_box((0.07, 0.36, 0.08), bevel=0.025), helmet, at_head(dy=0.02, dz=0.20)),
])
attach("Opt_Chief_Shield", "Head", [
    (rig.bm_box((0.12, 0.03, 0.11), bevel=0.025), gold, at_head(dy=-0.205, dz=0.10, rot=(-20, 0, 0))),
])
for s, sx in characters.SIDES:
    sh = arm.data.bones[f"UpperArm.{s}"].head_local
    attach(f"Opt_Chief_Pad{s}", f"UpperArm.{s}", [
        (rig.bm_sphere(0.11, segments=8, rings=4, scale=(1.0, 1.0, 0.45)), gold, P(tuple(sh + Vector((sx * 0.02, 0, 0.07))))),
    ])
attach("Opt_Volcano_Hood", "Head", [
    (rig.bm_cylinder(0.215, 0.30, segments=10, bevel=0.05), helmet, at_head(dz=0.03)),
    (rig.bm_cylinder(0.26, 0.08, segments=10, radius2=0.215), helmet, at_head(dz=-0.14)),
])
attach("Opt_Volcano_Visor", "Head", [
    (rig.bm_box((0.30, 0.05, 0.15), bevel=0.02), M("GoldVisor", "#FFB703"), at_head(dy=-0.19, dz=0.02)),
])
for s, sx in characters.SIDES:
    hb = arm.data.bones[f"Hand.{s}"]
    dd = (hb.tail_local - hb.head_local).normalized()
    al = dd.to_track_quat("Z", "Y").to_matrix().to_4x4()
    attach(f"Opt_Volcano_Glove{s}", f"Hand.{s}", [
        (rig.bm_cylinder(0.085, 0.12, segments=8, radius2=0.07, bevel=0.015), M("Gloves", "#3A3F55"),
         Matrix.Translation(hb.head_local - dd * 0.03) @ al),
    ])

# ------------------------------------------------------------------ clips
NOZZLE_HOLD = {"UpperArm.L": rot(x=-28, y=6), "Forearm.L": rot(x=-55), "Hand.L": rot(x=-4)}


def legs_stand(bend=0.0):
    """Both feet flat under the hips, knees bent by `bend` metres of hip drop."""
    pose = {}
    hip = (0.0, body.hip_z - bend)
    for s, _ in characters.SIDES:
        a_t, a_s = rig.leg_ik(hip, (-0.01, body.ankle_z), body.thigh, body.shin)
        pose[f"Thigh.{s}"] = Quaternion((1, 0, 0), a_t)
        pose[f"Shin.{s}"] = Quaternion((1, 0, 0), a_s - a_t)
        pose[f"Foot.{s}"] = Quaternion((1, 0, 0), -a_s)
    return pose


def pose_of(*parts):
    out = {}
    for p in parts:
        out.update(p)
    return sym(out)


idle_a = pose_of(legs_stand(0.015), NOZZLE_HOLD,
                 {"Spine": rot(x=2), "Chest": rot(x=0), "Head": rot(x=2),
                  "UpperArm.R": rot(x=4, y=6), "Forearm.R": rot(x=-14)})
idle_b = pose_of(legs_stand(0.025), NOZZLE_HOLD,
                 {"Spine": rot(x=1), "Chest": rot(x=-3), "Head": rot(x=-1, z=6),
                  "UpperArm.L": rot(x=-30, y=5), "UpperArm.R": rot(x=1, y=8), "Forearm.R": rot(x=-18)})
characters.posed_clip(arm, "Idle", 2.0, [(0.0, idle_a, (0, 0, -0.015)), (0.5, idle_b, (0, 0, -0.025))],
                      mirror=True)


def nozzle_arm(t):
    sw = math.sin(2 * math.pi * t)
    return {"UpperArm.L": rot(x=-32 + 6 * sw, y=6), "Forearm.L": rot(x=-58), "Hand.L": rot(x=-4)}


run, run_stride = characters.gait_clip(arm, body, "Run", RUN_SPEED, 0.35, stance=0.2, hip_drop=0.18,
                                       hip_bob=0.12, lift=0.30, kick=0.22, lean=14, arm_swing=42,
                                       upper=nozzle_arm, mirror=True)
walk, walk_stride = characters.gait_clip(arm, body, "Walk", WALK_SPEED, 0.5, stance=0.4, hip_drop=0.14,
                                         hip_bob=0.04, lift=0.14, kick=0.06, lean=6, arm_swing=26,
                                         upper=nozzle_arm, mirror=True)

# Spray: braced, both hands on the nozzle, the stream's kick shaking it.
spray = {"Spine": rot(x=6), "Chest": rot(x=3, z=-10), "Neck": rot(z=5), "Head": rot(x=-6, z=6),
         "UpperArm.L": rot(x=-60, y=26), "Forearm.L": rot(x=-30, z=-18), "Hand.L": rot(x=0),
         "UpperArm.R": rot(x=-50, y=-18), "Forearm.R": rot(x=-62, z=34), "Hand.R": rot(x=10)}
spray_b = dict(spray, **{"Chest": rot(x=4, z=-9), "UpperArm.L": rot(x=-58, y=24), "Forearm.L": rot(x=-33, z=-18),
                         "UpperArm.R": rot(x=-48, y=-17)})
spray_c = dict(spray, **{"Chest": rot(x=2, z=-11), "UpperArm.L": rot(x=-61, y=27), "Forearm.L": rot(x=-28, z=-17)})
characters.posed_clip(arm, "Spray", 0.6, [(0.0, spray, (0, 0, 0)), (0.33, spray_b, (0, 0, -0.005)),
                                          (0.66, spray_c, (0, 0, 0.0))], mirror=True)


# Cheer: a jump with both arms up, the nozzle waved over the head.
def cheer_pose(hip_drop, arms_up, tuck):
    pose = legs_stand(hip_drop) if tuck == 0 else {}
    if tuck:
        hip = (0.0, body.hip_z)
        for s, _ in characters.SIDES:
            a_t, a_s = rig.leg_ik(hip, (0.06, body.hip_z - (body.thigh + body.shin) + tuck), body.thigh, body.shin)
            pose[f"Thigh.{s}"] = Quaternion((1, 0, 0), a_t)
            pose[f"Shin.{s}"] = Quaternion((1, 0, 0), a_s - a_t)
            pose[f"Foot.{s}"] = Quaternion((1, 0, 0), -a_s + 0.4)
    pose.update({"Spine": rot(x=-4), "Chest": rot(x=-6), "Head": rot(x=-14),
                 "UpperArm.L": rot(x=-15, y=-arms_up), "Forearm.L": rot(x=-25, y=-10),
                 "UpperArm.R": rot(x=-15, y=arms_up), "Forearm.R": rot(x=-25, y=10)})
    return pose


c0 = cheer_pose(0.14, 120, 0)
c1 = cheer_pose(0.0, 160, 0.14)
c2 = cheer_pose(0.0, 150, 0.10)
characters.posed_clip(arm, "Cheer", 1.0, [(0.0, c0, (0, 0, -0.14)), (0.35, c1, (0, 0, 0.28)),
                                          (0.6, c2, (0, 0, 0.05)), (0.8, c0, (0, 0, -0.14))], mirror=True)

# Slump: the tank is dry; shoulders drop, head hangs, the nozzle points down.
stand = pose_of(legs_stand(0.015), NOZZLE_HOLD, {"Spine": rot(x=2)})
slump = pose_of(legs_stand(0.09), {"Spine": rot(x=16), "Chest": rot(x=14), "Neck": rot(x=12), "Head": rot(x=24),
                                   "UpperArm.L": rot(x=-6, y=10), "Forearm.L": rot(x=-10), "Hand.L": rot(x=10),
                                   "UpperArm.R": rot(x=-4, y=-10), "Forearm.R": rot(x=-8)})
slump_end = dict(slump, **{"Head": rot(x=28, z=-6)})
characters.posed_clip(arm, "Slump", 1.2, [(0.0, stand, (0, 0, -0.015)), (0.45, slump, (0, 0, -0.09)),
                                          (1.0, slump_end, (0, 0, -0.095))], loop=False, mirror=True)

rig.export("Firefighter")
print(f"triangles: body {body_tris}, attachments {attach_tris}")
print(f"Run: {RUN_SPEED} m/s, {run.duration:.3f} s cycle, {run_stride:.2f} m per foot contact, "
      f"{2 * RUN_SPEED * run.duration / 2:.2f} m per step")
print(f"Walk: {WALK_SPEED} m/s, {walk.duration:.3f} s cycle, {walk_stride:.2f} m per foot contact")
