"""The humanoid rig the firefighter and the trapped people share: joint
layout from a few body measures, the skinned body, and the gait and pose
clips. Poses are bends in armature axes relative to the parent (see
rig.local_rotation): +X bends a hanging limb back and a rising one forward,
Y and Z are mirrored for the right side."""
import math

from mathutils import Quaternion, Vector

import rig
from rig import rot

SIDES = (("L", 1.0), ("R", -1.0))


class Body:
    """Measures of one body type (metres, Blender axes)."""

    def __init__(self, hip_z=0.80, thigh=0.35, shin=0.35, hip_w=0.12, chest_z=1.08, neck_z=1.36,
                 head_r=0.17, shoulder=(0.24, 1.30), upper_arm=0.26, forearm=0.24, girth=1.0,
                 foot=0.14):
        self.hip_z, self.thigh, self.shin, self.hip_w = hip_z, thigh, shin, hip_w
        self.ankle_z = hip_z - thigh - shin
        self.chest_z, self.neck_z, self.head_r = chest_z, neck_z, head_r
        self.shoulder, self.upper_arm, self.forearm = shoulder, upper_arm, forearm
        self.girth, self.foot = girth, foot

    def bones(self):
        b = self
        spine_z = b.hip_z + 0.12
        bones = [
            ("Hips", (0, 0, b.hip_z), (0, 0, spine_z), None),
            ("Spine", (0, 0, spine_z), (0, 0, b.chest_z), "Hips"),
            ("Chest", (0, 0, b.chest_z), (0, 0, b.neck_z), "Spine"),
            ("Neck", (0, 0, b.neck_z), (0, 0, b.neck_z + 0.08), "Chest"),
            ("Head", (0, 0, b.neck_z + 0.08), (0, 0, b.neck_z + 0.08 + 2.2 * b.head_r), "Neck"),
        ]
        # Arms hang a little out from the body, the elbows and wrists in line.
        out = math.radians(16)
        for s, sx in SIDES:
            sh = Vector((sx * b.shoulder[0], 0, b.shoulder[1]))
            d = Vector((sx * math.sin(out), 0, -math.cos(out)))
            el = sh + d * b.upper_arm
            wr = el + d * b.forearm
            tip = wr + d * 0.10
            bones += [
                (f"UpperArm.{s}", tuple(sh), tuple(el), "Chest"),
                (f"Forearm.{s}", tuple(el), tuple(wr), f"UpperArm.{s}"),
                (f"Hand.{s}", tuple(wr), tuple(tip), f"Forearm.{s}"),
            ]
        for s, sx in SIDES:
            x = sx * b.hip_w
            knee_z = b.hip_z - b.thigh
            bones += [
                (f"Thigh.{s}", (x, 0, b.hip_z), (x, 0, knee_z), "Hips"),
                (f"Shin.{s}", (x, 0, knee_z), (x, 0, b.ankle_z), f"Thigh.{s}"),
                (f"Foot.{s}", (x, 0, b.ankle_z), (x, -b.foot, max(b.ankle_z - 0.07, 0.03)), f"Shin.{s}"),
            ]
        return bones


def mirror(q_left):
    """The right side's bend for a left-side bend (mirror across X)."""
    return Quaternion((q_left.w, q_left.x, -q_left.y, -q_left.z))


def sym(pose):
    """Fills in ".R" from ".L" for every limb the pose names only on the left."""
    out = dict(pose)
    for k, q in pose.items():
        if k.endswith(".L") and k[:-2] + ".R" not in pose:
            out[k[:-2] + ".R"] = mirror(q)
    return out


def blend_pose(a, b, t):
    keys = sorted(set(a) | set(b))
    return {k: a.get(k, Quaternion()).slerp(b.get(k, Quaternion()), t) for k in keys}


def lerp3(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def posed_clip(arm, name, seconds, keys, loop=True, mirror=False):
    """A clip from a few key poses [(time 0..1, pose, hips offset)], eased
    between them and sampled every frame (smooth in any player)."""
    frames = round(seconds * rig.FPS)
    clip = rig.Clip(arm, name, frames, mirror=mirror)
    if loop and keys[-1][0] < 1.0:
        keys = keys + [(1.0, keys[0][1], keys[0][2])]
    for f in range(frames + 1):
        t = f / frames
        i = 0
        while i + 1 < len(keys) - 1 and keys[i + 1][0] <= t:
            i += 1
        t0, p0, o0 = keys[i]
        t1, p1, o1 = keys[min(i + 1, len(keys) - 1)]
        u = 0.0 if t1 <= t0 else rig.smooth((t - t0) / (t1 - t0))
        clip.key(f, blend_pose(p0, p1, u), lerp3(o0, o1, u))
    clip.finish("LINEAR")
    return clip


def gait_clip(arm, body, name, speed, seconds, stance, hip_drop, hip_bob, lift, kick, lean,
              arm_swing, upper=None, mirror=False):
    """A walk or run in place, speed-matched: a foot on the ground moves back
    under the hips at exactly `speed`, so it does not slide once the body
    moves forward at that speed. upper(phase) adds the upper-body pose."""
    frames = round(seconds * rig.FPS)
    stride = speed * seconds * stance  # ground distance the foot covers in contact
    clip = rig.Clip(arm, name, frames, mirror=mirror)
    worst = 0.0
    for f in range(frames + 1):
        t = f / frames
        # Hips lowest at each foot's mid-contact, twice a cycle.
        z_off = -hip_drop + hip_bob * (1 - math.cos(4 * math.pi * (t - stance / 2))) / 2
        hip = (0.0, body.hip_z + z_off)
        pose = {"Spine": rot(x=lean * 0.6), "Chest": rot(x=lean * 0.4)}
        for s, sx in SIDES:
            ph = t + (0.0 if s == "L" else 0.5)
            fy, fz = rig.gait_foot(ph, stance, stride, lift, body.ankle_z, kick)
            a_t, a_s = rig.leg_ik(hip, (fy, fz), body.thigh, body.shin)
            reach = math.hypot(fy - hip[0], fz - hip[1])
            if (ph % 1.0) < stance:
                worst = max(worst, reach - (body.thigh + body.shin) * 0.999)
            pose[f"Thigh.{s}"] = Quaternion((1, 0, 0), a_t)
            pose[f"Shin.{s}"] = Quaternion((1, 0, 0), a_s - a_t)
            # The sole flat on the ground, toes down a little as it leaves.
            q = (ph % 1.0 - stance) / (1 - stance)
            toe = 0.0 if (ph % 1.0) < stance else math.sin(math.pi * q) * 0.5
            pose[f"Foot.{s}"] = Quaternion((1, 0, 0), -a_s + toe)
            # Arms swing against the legs.
            sw = math.cos(2 * math.pi * ph)
            pose[f"UpperArm.{s}"] = rot(x=arm_swing * sw, y=sx * 8)
            pose[f"Forearm.{s}"] = rot(x=-35 - 25 * max(0.0, -sw))
        twist = 8 * math.sin(2 * math.pi * t)
        pose["Chest"] = rot(x=lean * 0.4, z=twist * (arm_swing / 45))
        pose["Head"] = rot(x=-lean * 0.7, z=-twist * (arm_swing / 60))
        if upper:
            pose.update(upper(t))
        clip.key(f, pose, (0, 0, z_off))
    clip.finish("LINEAR")
    if worst > 1e-4:
        print(f"warning: {name}: a planted foot is {worst:.3f} m out of reach and slides")
    return clip, stride


def body_mesh(builder, arm, body, mats, style, sides=8, head_seg=(10, 6), shoe=1.0):
    """The skinned body: legs, shoes, hips, torso, arms, hands, neck and
    head. mats: slot -> material; style tweaks the shape per body type;
    sides is the limbs' and the torso's roundness."""
    b = body
    g = b.girth
    W = rig.Weights

    def seg(*names):
        return rig.segments_of(arm, names)

    # Legs: one tube hip to ankle per side, a band of the stripe on the shin.
    for s, sx in SIDES:
        x = sx * b.hip_w
        kz = b.hip_z - b.thigh
        rings = [((x, 0, b.hip_z + 0.02), 0.105 * g), ((x, 0, b.hip_z - b.thigh * 0.5), 0.10 * g),
                 ((x, 0, kz + 0.02), 0.088 * g), ((x, 0, kz - 0.04), 0.086 * g),
                 ((x, 0, kz - b.shin * 0.45), 0.085 * g), ((x, 0, kz - b.shin * 0.6), 0.084 * g),
                 ((x, 0, b.ankle_z + 0.05), 0.078 * g)]
        ring_mats = [mats["legs"]] * 6
        if "leg_band" in mats:
            ring_mats[4] = mats["leg_band"]
        rig.tube(builder, rings, sides, mats["legs"],
                 W(blend=seg("Hips", f"Thigh.{s}", f"Shin.{s}"), falloff=0.07), ring_mats)
        # Shoe or boot: a bevelled block round the ankle and foot.
        h = mats.get("boot_h", 0.17)
        shoe_bm = rig.bm_box((0.15 * g * shoe, 0.26 * shoe, h), bevel=0.035 * shoe)
        m = rig.place((x, -0.045 * shoe, h / 2 + 0.005))
        builder.add_bm(shoe_bm, mats["shoes"], m, W(blend=seg(f"Foot.{s}", f"Shin.{s}"), falloff=0.03))

    # Hips: a rounded block joining the legs to the torso.
    hips = rig.bm_box((0.40 * g, 0.25 * g, 0.20), bevel=0.05)
    builder.add_bm(hips, mats["legs"], rig.place((0, 0.0, b.hip_z + 0.02)),
                   W(blend=seg("Hips", "Thigh.L", "Thigh.R", "Spine"), falloff=0.05))
    if style == "skirt":
        skirt = rig.bm_cylinder(0.21 * g, 0.28, segments=10, radius2=0.27 * g)
        builder.add_bm(skirt, mats["legs"], rig.place((0, 0, b.hip_z - 0.10), rot=(180, 0, 0)),
                       W(fixed="Hips"))

    # Torso: an eight-sided barrel, wider at the chest, flattened front to back.
    z0, z3 = b.hip_z + 0.04, b.neck_z + 0.03
    zs = [z0, z0 + (z3 - z0) * 0.22, z0 + (z3 - z0) * 0.40, z0 + (z3 - z0) * 0.52,
          z0 + (z3 - z0) * 0.82, z3]
    rs = [0.21, 0.235, 0.245, 0.25, 0.255, 0.17]
    if style == "kid":
        rs = [0.19, 0.2, 0.205, 0.205, 0.2, 0.13]
    if style == "skirt":
        rs = [0.2, 0.19, 0.185, 0.21, 0.23, 0.15]
    rings = [((0, 0.0, z), r * g) for z, r in zip(zs, rs)]
    ring_mats = [mats["torso"]] * 5
    if "torso_band" in mats:
        ring_mats[2] = mats["torso_band"]
    rig.tube(builder, rings, sides, mats["torso"], W(blend=seg("Hips", "Spine", "Chest"), falloff=0.08),
             ring_mats, squash=(1.0, 0.72), rot=math.pi / sides)

    # Neck and head.
    neck = rig.bm_cylinder(0.075 * g, 0.12, segments=sides)
    builder.add_bm(neck, mats["skin"], rig.place((0, 0, b.neck_z + 0.05)), W(blend=seg("Neck", "Chest")))
    hz = b.neck_z + 0.08 + b.head_r * 0.95
    head = rig.bm_sphere(b.head_r, segments=head_seg[0], rings=head_seg[1], scale=(1.0, 0.95, 1.02))
    builder.add_bm(head, mats["skin"], rig.place((0, -0.01, hz)), W(fixed="Head"))
    for sx in (1, -1):
        eye = rig.bm_sphere(0.028, segments=6, rings=4, scale=(0.8, 0.5, 1.1))
        builder.add_bm(eye, mats["eyes"], rig.place((sx * 0.062, -b.head_r * 0.93, hz + 0.015)),
                       W(fixed="Head"))
    nose = rig.bm_sphere(0.03, segments=6, rings=4, scale=(1.0, 0.8, 0.8))
    builder.add_bm(nose, mats["skin"], rig.place((0, -b.head_r * 1.0, hz - 0.03)), W(fixed="Head"))
    for sx in (1, -1):
        ear = rig.bm_sphere(0.035, segments=6, rings=4, scale=(0.5, 0.8, 1.0))
        builder.add_bm(ear, mats["skin"], rig.place((sx * b.head_r * 0.98, 0.0, hz)), W(fixed="Head"))

    # Arms: a shoulder ball, a tube shoulder to wrist with a cuff, a mitten.
    for s, sx in SIDES:
        ua, fa, hd = arm.data.bones[f"UpperArm.{s}"], arm.data.bones[f"Forearm.{s}"], arm.data.bones[f"Hand.{s}"]
        sh, el, wr = ua.head_local, fa.head_local, hd.head_local
        ball = rig.bm_sphere(0.09 * g, segments=sides, rings=5)
        builder.add_bm(ball, mats["arms"], rig.place(tuple(sh + Vector((0, 0, -0.01)))),
                       W(blend=seg(f"UpperArm.{s}", "Chest"), falloff=0.04))
        rings = [(tuple(sh), 0.072 * g), (tuple(sh.lerp(el, 0.55)), 0.07 * g),
                 (tuple(el.lerp(sh, 0.06)), 0.064 * g), (tuple(el.lerp(wr, 0.1)), 0.062 * g),
                 (tuple(el.lerp(wr, 0.72)), 0.06 * g), (tuple(wr + (wr - el).normalized() * 0.01), 0.058 * g)]
        ring_mats = [mats["arms"]] * 5
        if "cuff" in mats:
            ring_mats[4] = mats["cuff"]
        rig.tube(builder, rings, sides, mats["arms"],
                 W(blend=seg(f"UpperArm.{s}", f"Forearm.{s}"), falloff=0.06), ring_mats)
        d = (hd.tail_local - hd.head_local).normalized()
        hand = rig.bm_sphere(0.062 * g, segments=sides, rings=5, scale=(0.85, 1.0, 1.15))
        c = hd.head_local + d * 0.06
        builder.add_bm(hand, mats["hands"], rig.place(tuple(c)), W(fixed=f"Hand.{s}"))
