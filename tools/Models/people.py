"""The trapped people: three body types on the shared humanoid rig, each
with clips Scared (cowering, trembling), Wave (calling for help), Walk, Run
(speed-matched to the people's agent speed, 5.5 m/s) and Relieved (safe at
the ambulance). Writes PersonMan.glb, PersonWoman.glb, PersonKid.glb.

    blender -b --factory-startup --python tools/Models/people.py -- [out dir]

Material slots: Shirt, Pants, Skin, Hair, Shoes, Eyes.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Quaternion  # noqa: E402

import characters  # noqa: E402
import rig  # noqa: E402
from characters import sym  # noqa: E402
from rig import rot  # noqa: E402

RUN_SPEED = 5.5  # People's NavAgent speed
WALK_SPEED = 1.6

TYPES = {
    # name: body measures, colours, style, gait (run: seconds, stance, drop, bob; walk: the same)
    "PersonMan": dict(
        body=characters.Body(hip_z=0.84, thigh=0.37, shin=0.37, hip_w=0.11, chest_z=1.12, neck_z=1.42,
                             head_r=0.16, shoulder=(0.23, 1.36), upper_arm=0.27, forearm=0.25, girth=0.95),
        shirt="#4D96FF", pants="#3D405B", hair="#5C4033", shoes="#2B2D42", skin="#F1C27D", style="man",
        run=(0.4, 0.3, 0.18, 0.08), walk=(0.6, 0.55, 0.08, 0.02), shoe=0.95),
    "PersonWoman": dict(
        body=characters.Body(hip_z=0.82, thigh=0.36, shin=0.36, hip_w=0.10, chest_z=1.10, neck_z=1.38,
                             head_r=0.155, shoulder=(0.20, 1.32), upper_arm=0.25, forearm=0.23, girth=0.85),
        shirt="#FF8FAB", pants="#7B4B94", hair="#2B1D14", shoes="#C1121F", skin="#E0AC69", style="skirt",
        run=(0.4, 0.3, 0.18, 0.08), walk=(0.6, 0.55, 0.08, 0.02), shoe=0.85),
    "PersonKid": dict(
        body=characters.Body(hip_z=0.54, thigh=0.24, shin=0.24, hip_w=0.08, chest_z=0.74, neck_z=0.98,
                             head_r=0.15, shoulder=(0.16, 0.94), upper_arm=0.18, forearm=0.16, girth=0.72,
                             foot=0.10),
        shirt="#6BCB77", pants="#4D96FF", hair="#E09F3E", shoes="#F4F1DE", skin="#F2C7A5", style="kid",
        run=(0.4, 0.19, 0.09, 0.06), walk=(0.6, 0.46, 0.08, 0.02), shoe=0.7),
}


def legs_stand(body, drop, forward=0.0):
    pose = {}
    hip = (0.0, body.hip_z - drop)
    for s, _ in characters.SIDES:
        a_t, a_s = rig.leg_ik(hip, (forward, body.ankle_z), body.thigh, body.shin)
        pose[f"Thigh.{s}"] = Quaternion((1, 0, 0), a_t)
        pose[f"Shin.{s}"] = Quaternion((1, 0, 0), a_s - a_t)
        pose[f"Foot.{s}"] = Quaternion((1, 0, 0), -a_s)
    return pose


def pose_of(*parts):
    out = {}
    for p in parts:
        out.update(p)
    return sym(out)


def make(name, t):
    rig.reset()
    M = rig.material
    body = t["body"]
    mats = {"legs": M("Pants", t["pants"]), "torso": M("Shirt", t["shirt"]), "arms": M("Shirt", t["shirt"]),
            "shoes": M("Shoes", t["shoes"]), "skin": M("Skin", t["skin"]), "eyes": M("Eyes", "#1E2430"),
            "hands": M("Skin", t["skin"]), "boot_h": 0.11}
    if t["style"] == "skirt":
        mats["legs"] = M("Skin", t["skin"])
    arm = rig.armature(name, body.bones())
    b = rig.Builder()
    characters.body_mesh(b, arm, body, mats, t["style"], sides=6, head_seg=(8, 6), shoe=t["shoe"])
    hz = body.neck_z + 0.08 + body.head_r * 0.95
    hair = M("Hair", t["hair"])
    head = rig.fixed("Head")
    r = body.head_r
    # Hair: a cap pushed back off the brow, so the face shows.
    b.add_bm(rig.bm_dome(r * 1.1, segments=8, rings=3, scale=(1.0, 1.05, 0.95)), hair,
             rig.place((0, r * 0.1, hz + r * 0.05), rot=(-28, 0, 0)), head)
    if t["style"] == "skirt":
        skirt_m = M("Pants", t["pants"])
        b.add_bm(rig.bm_cylinder(0.19, 0.30, segments=8, radius2=0.27), skirt_m,
                 rig.place((0, 0, body.hip_z - 0.06), rot=(180, 0, 0)), rig.fixed("Hips"))
        b.add_bm(rig.bm_sphere(r * 0.55, segments=6, rings=4), hair, rig.place((0, r * 0.95, hz + r * 0.2)), head)
        b.add_bm(rig.bm_box((r * 1.6, r * 0.5, r * 1.2), bevel=0.02), hair,
                 rig.place((0, r * 0.55, hz - r * 0.45)), head)
    if t["style"] == "kid":
        b.add_bm(rig.bm_box((r * 0.5, r * 0.6, r * 0.35), bevel=0.02), hair,
                 rig.place((0, -r * 0.55, hz + r * 0.75), rot=(-25, 0, 15)), head)
    tris = b.triangles()
    b.build(name + "Body", armature=arm)

    # Scared: crouched, hands over the head, trembling.
    cower = {"Spine": rot(x=22), "Chest": rot(x=14), "Neck": rot(x=10), "Head": rot(x=12),
             "UpperArm.L": rot(x=-140, y=-10), "Forearm.L": rot(x=-100, y=10), "Hand.L": rot(x=-10)}
    drop = body.thigh * 0.45
    s0 = pose_of(legs_stand(body, drop, 0.03), cower)
    s1 = pose_of(legs_stand(body, drop + 0.01, 0.03), dict(cower, **{"Spine": rot(x=23, z=2), "Head": rot(x=14, z=-4),
                                                                      "UpperArm.L": rot(x=-137, y=-12)}))
    s2 = pose_of(legs_stand(body, drop, 0.03), dict(cower, **{"Spine": rot(x=21, z=-2), "Head": rot(x=11, z=4),
                                                               "UpperArm.L": rot(x=-142, y=-8)}))
    characters.posed_clip(arm, "Scared", 0.6, [(0.0, s0, (0, 0, -drop)), (0.33, s1, (0, 0, -drop - 0.01)),
                                               (0.66, s2, (0, 0, -drop))])

    # Wave: both arms up over the head, swaying; up on the toes and back.
    def wave(sway, hop):
        p = legs_stand(body, 0.01)
        p.update({"Spine": rot(x=-3), "Chest": rot(x=-4, z=sway * 0.2), "Head": rot(x=-12, z=-sway * 0.3),
                  "UpperArm.L": rot(x=-10, y=-150 - sway), "Forearm.L": rot(y=-25 - sway),
                  "UpperArm.R": rot(x=-10, y=150 - sway), "Forearm.R": rot(y=25 - sway)})
        return p
    characters.posed_clip(arm, "Wave", 0.8, [(0.0, wave(-14, 0), (0, 0, -0.01)), (0.5, wave(14, 0), (0, 0, 0.02))])

    rs, rst, rd, rb = t["run"]
    ws, wst, wd, wb = t["walk"]

    def run_arms(_):
        return {}
    characters.gait_clip(arm, body, "Run", RUN_SPEED, rs, stance=rst, hip_drop=rd, hip_bob=rb, lift=0.24 * body.thigh / 0.35,
                         kick=0.16 * body.thigh / 0.35, lean=12, arm_swing=45)
    characters.gait_clip(arm, body, "Walk", WALK_SPEED, ws, stance=wst, hip_drop=wd, hip_bob=wb,
                         lift=0.09 * body.thigh / 0.35, kick=0.03, lean=3, arm_swing=22)

    # Relieved: a deep breath with both hands on the chest, then a little hop.
    stand = pose_of(legs_stand(body, 0.01), {"UpperArm.L": rot(x=4, y=4), "Forearm.L": rot(x=-12)})
    chest = pose_of(legs_stand(body, 0.02), {"Spine": rot(x=-4), "Chest": rot(x=-8), "Head": rot(x=-16),
                                             "UpperArm.L": rot(x=-28, y=28), "Forearm.L": rot(x=-118, y=10),
                                             "Hand.L": rot(x=-10)})
    sigh = pose_of(legs_stand(body, 0.05), {"Spine": rot(x=8), "Chest": rot(x=6), "Head": rot(x=10),
                                            "UpperArm.L": rot(x=-24, y=26), "Forearm.L": rot(x=-112, y=10)})
    hop = pose_of(legs_stand(body, 0.0), {"Spine": rot(x=-2), "Head": rot(x=-10),
                                          "UpperArm.L": rot(x=-20, y=-60), "Forearm.L": rot(x=-30)})
    characters.posed_clip(arm, "Relieved", 1.6, [(0.0, stand, (0, 0, -0.01)), (0.25, chest, (0, 0, -0.02)),
                                                 (0.55, sigh, (0, 0, -0.05)), (0.78, hop, (0, 0, 0.06))])
    rig.export(name)
    print(f"{name}: {tris} triangles")


for n, t in TYPES.items():
    make(n, t)
