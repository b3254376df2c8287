"""Shared pieces for the model scripts: a clean scene, materials by name,
low-poly primitives gathered into one mesh with per-vertex joint weights,
armatures, bone-attached rigid parts, posing in armature axes, gait curves
and the glTF export.

Blender axes: Z up, characters face -Y, +X is a character's left (Blender's
".L" side). The exporter turns that into glTF's Y up with the face at +Z.
Every script runs as

    blender -b --factory-startup --python tools/Models/<script>.py -- [out dir]
"""
import math
import os
import sys

import bpy
import bmesh
from mathutils import Matrix, Quaternion, Vector

FPS = 60


def out_dir():
    """The folder after "--", else assets/Models next to this script's repo."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if argv:
        return argv[0]
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "assets", "Models"))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 0
    _materials.clear()


# ----------------------------------------------------------------- materials

_materials = {}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def material(name, hex_colour, emissive=False, roughness=0.8):
    """One material per name; the colour is the game's palette colour (sRGB
    hex), stored linear as glTF wants it. The name is the slot a template
    can replace with an engine material."""
    if name in _materials:
        return _materials[name]
    h = hex_colour.lstrip("#")
    rgb = [srgb_to_linear(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    if emissive:
        bsdf.inputs["Emission"].default_value = (*rgb, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    _materials[name] = m
    return m


# ------------------------------------------------------------ mesh building


class Weights:
    """How a primitive's vertices are bound to joints."""

    def __init__(self, fixed=None, blend=None, falloff=0.06):
        self.fixed = fixed  # a joint name: every vertex fully on it
        self.blend = blend  # [(joint, head, tail)]: nearest segments share
        self.falloff = falloff

    def of(self, co):
        if self.fixed:
            return {self.fixed: 1.0}
        # Distance to each candidate segment; the two nearest share the vertex,
        # fully on the nearest unless the second is within the falloff.
        ds = []
        for name, a, b in self.blend:
            ab = b - a
            t = max(0.0, min(1.0, (co - a).dot(ab) / max(ab.length_squared, 1e-9)))
            ds.append(((co - (a + ab * t)).length, name))
        ds.sort()
        if len(ds) == 1:
            return {ds[0][1]: 1.0}
        (d0, n0), (d1, n1) = ds[0], ds[1]
        gap = d1 - d0
        if gap >= self.falloff:
            return {n0: 1.0}
        w1 = 0.5 * (1.0 - gap / self.falloff)
        return {n0: 1.0 - w1, n1: w1}


def fixed(joint):
    return Weights(fixed=joint)


class Builder:
    """Gathers primitives into one mesh: vertices, faces with a material,
    and joint weights per vertex."""

    def __init__(self):
        self.verts = []
        self.faces = []
        self.face_mats = []
        self.weights = []

    def add(self, verts, faces, mat, weights=None, face_mats=None):
        base = len(self.verts)
        for v in verts:
            self.verts.append(Vector(v))
            self.weights.append(weights.of(Vector(v)) if weights else {})
        for i, f in enumerate(faces):
            self.faces.append([base + j for j in f])
            self.face_mats.append(face_mats[i] if face_mats else mat)

    def add_bm(self, bm, mat, matrix=Matrix(), weights=None, face_mats=None):
        bm.verts.ensure_lookup_table()
        bm.verts.index_update()
        verts = [matrix @ v.co for v in bm.verts]
        faces = [[v.index for v in f.verts] for f in bm.faces]
        fm = None
        if face_mats:
            fm = [face_mats(f) for f in bm.faces]
        self.add(verts, faces, mat, weights, fm)
        bm.free()

    def triangles(self):
        return sum(len(f) - 2 for f in self.faces)

    def build(self, name, armature=None, smooth=False):
        me = bpy.data.meshes.new(name)
        me.from_pydata([tuple(v) for v in self.verts], [], self.faces)
        mats = []
        for m in self.face_mats:
            if m not in mats:
                mats.append(m)
        for m in mats:
            me.materials.append(m)
        for poly, m in zip(me.polygons, self.face_mats):
            poly.material_index = mats.index(m)
            poly.use_smooth = smooth
        me.validate()
        me.update()
        ob = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(ob)
        if armature is not None:
            groups = {}
            for i, w in enumerate(self.weights):
                for joint, value in w.items():
                    if joint not in groups:
                        groups[joint] = ob.vertex_groups.new(name=joint)
                    groups[joint].add([i], value, "REPLACE")
            ob.parent = armature
            mod = ob.modifiers.new("Armature", "ARMATURE")
            mod.object = armature
        return ob


# Primitives return a bmesh in local space; the caller places it with a matrix.

def bm_box(size, bevel=0.0):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co = Vector((v.co.x * size[0], v.co.y * size[1], v.co.z * size[2]))
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=bevel, segments=1, affect="EDGES",
                        profile=0.5)
    return bm


def bm_cylinder(radius, depth, segments=8, bevel=0.0, radius2=None, cap=True):
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=cap, cap_tris=False, segments=segments,
                          radius1=radius, radius2=radius if radius2 is None else radius2, depth=depth)
    if bevel > 0 and cap:
        rims = [e for e in bm.edges if len(e.link_faces) == 2 and
                abs(e.link_faces[0].normal.z) != abs(e.link_faces[1].normal.z)]
        bmesh.ops.bevel(bm, geom=rims, offset=bevel, segments=1, affect="EDGES", profile=0.5)
    return bm


def bm_sphere(radius, segments=8, rings=6, scale=(1, 1, 1)):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=radius)
    for v in bm.verts:
        v.co = Vector((v.co.x * scale[0], v.co.y * scale[1], v.co.z * scale[2]))
    return bm


def bm_dome(radius, segments=10, rings=4, scale=(1, 1, 1)):
    """The upper half of a sphere, closed at its rim."""
    bm = bm_sphere(radius, segments, rings * 2, scale)
    bmesh.ops.bisect_plane(bm, geom=bm.verts[:] + bm.edges[:] + bm.faces[:], dist=1e-5,
                           plane_co=(0, 0, 0), plane_no=(0, 0, 1), clear_inner=True)
    rim = [e for e in bm.edges if e.is_boundary]
    bmesh.ops.edgeloop_fill(bm, edges=rim)
    return bm


def tube(builder, rings, segments, mat, weights, ring_mats=None, cap_start=True, cap_end=True,
         squash=(1.0, 1.0), rot=0.0):
    """A limb or a torso: rings [(centre, radius)] joined into a tube along
    the path they make. ring_mats[i] is the material between ring i and i+1."""
    verts, faces, fmats = [], [], []
    n = len(rings)
    for i, (c, r) in enumerate(rings):
        c = Vector(c)
        a = Vector(rings[min(i + 1, n - 1)][0]) - Vector(rings[max(i - 1, 0)][0])
        axis = a.normalized()
        ref = Vector((0, 1, 0)) if abs(axis.y) < 0.9 else Vector((1, 0, 0))
        u = axis.cross(ref).normalized()
        w = axis.cross(u).normalized()
        for s in range(segments):
            t = 2 * math.pi * (s + 0.5) / segments + rot
            verts.append(c + u * (math.cos(t) * r * squash[0]) + w * (math.sin(t) * r * squash[1]))
    for i in range(n - 1):
        m = ring_mats[i] if ring_mats else mat
        for s in range(segments):
            a = i * segments + s
            b = i * segments + (s + 1) % segments
            faces.append([a, b, b + segments, a + segments])
            fmats.append(m)
    if cap_start:
        faces.append(list(reversed(range(segments))))
        fmats.append(ring_mats[0] if ring_mats else mat)
    if cap_end:
        faces.append([(n - 1) * segments + s for s in range(segments)])
        fmats.append(ring_mats[-1] if ring_mats else mat)
    # Faces must point out: flip them all if the first quad faces the axis.
    f0 = faces[0]
    p = [verts[j] for j in f0]
    normal = (p[1] - p[0]).cross(p[2] - p[0])
    centre = Vector(rings[0][0]).lerp(Vector(rings[1][0]), 0.5)
    if normal.dot(sum(p, Vector()) / 4 - centre) < 0:
        faces = [list(reversed(f)) for f in faces]
    builder.add(verts, faces, mat, weights, fmats)


def place(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    r = Matrix.Identity(4)
    for axis, deg in zip("XYZ", rot):
        if deg:
            r = r @ Matrix.Rotation(math.radians(deg), 4, axis)
    s = Matrix.Diagonal((*scale, 1.0))
    return Matrix.Translation(pos) @ r @ s


def rigid(name, parts, armature=None, bone=None, parent=None):
    """A rigid piece (a helmet, a nozzle, a door): parts are
    (bmesh, material, matrix). Under a joint when bone is given."""
    b = Builder()
    for bm, mat, m in parts:
        b.add_bm(bm, mat, m)
    ob = b.build(name)
    if armature is not None and bone:
        bpy.context.view_layer.update()
        world = ob.matrix_world.copy()
        ob.parent = armature
        ob.parent_type = "BONE"
        ob.parent_bone = bone
        bpy.context.view_layer.update()
        ob.matrix_world = world
    elif parent is not None:
        ob.parent = parent
        ob.matrix_parent_inverse = parent.matrix_world.inverted()
    return ob, b.triangles()


def pivot(name, pos, parent=None):
    """An empty that a rigid part hangs from, so it turns about pos."""
    e = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(e)
    e.location = pos
    if parent is not None:
        e.parent = parent
        e.matrix_parent_inverse = parent.matrix_world.inverted()
    bpy.context.view_layer.update()
    return e


# --------------------------------------------------------------- armatures

def armature(name, bones):
    """bones: [(name, head, tail, parent)] in rest pose, parents first."""
    data = bpy.data.armatures.new(name)
    ob = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(ob)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, head, tail, parent in bones:
        eb = data.edit_bones.new(bname)
        eb.head = head
        eb.tail = tail
        eb.roll = 0.0
        if parent:
            eb.parent = data.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in ob.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return ob


def segments_of(arm, names):
    """[(joint, head, tail)] for Weights(blend=...)."""
    out = []
    for n in names:
        b = arm.data.bones[n]
        out.append((n, b.head_local.copy(), b.tail_local.copy()))
    return out


def rot(x=0.0, y=0.0, z=0.0):
    """A rotation in armature axes (degrees), applied X then Y then Z."""
    q = Quaternion((0, 0, 1), math.radians(z)) @ Quaternion((0, 1, 0), math.radians(y)) @ \
        Quaternion((1, 0, 0), math.radians(x))
    return q


def local_rotation(arm, bone, q):
    """The bone's pose rotation for a bend q given in armature axes relative
    to its parent's frame (as if the parent stood at rest)."""
    rest = arm.data.bones[bone].matrix_local.to_quaternion()
    return rest.inverted() @ q @ rest


def side_swapped(name):
    if name.endswith(".L"):
        return name[:-2] + ".R"
    if name.endswith(".R"):
        return name[:-2] + ".L"
    return name


def mirrored(pose):
    """The same pose mirrored across X: left and right swapped, and every
    bend's Y and Z turns reversed."""
    return {side_swapped(k): Quaternion((q.w, q.x, -q.y, -q.z)) for k, q in pose.items()}


class Clip:
    """A keyed action: poses per frame, each {bone: quaternion in armature
    axes relative to the parent} plus an optional hips offset."""

    def __init__(self, arm, name, frames, root="Hips", mirror=False):
        self.mirror = mirror  # key every pose mirrored across X (left and right swapped)
        self.arm = arm
        self.name = name
        self.frames = frames
        self.root = root
        self.action = bpy.data.actions.new(name)
        self.action.use_fake_user = True

    def key(self, frame, pose, offset=(0, 0, 0)):
        arm = self.arm
        if self.mirror:
            pose = mirrored(pose)
            offset = (-offset[0], offset[1], offset[2])
        arm.animation_data_create()
        arm.animation_data.action = self.action
        for pb in arm.pose.bones:
            q = pose.get(pb.name, Quaternion())
            pb.rotation_quaternion = local_rotation(arm, pb.name, q)
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=pb.name)
            if pb.name == self.root:
                # Location of a root bone is in its rest axes.
                rest = arm.data.bones[pb.name].matrix_local.to_3x3()
                pb.location = rest.inverted() @ Vector(offset)
                pb.keyframe_insert("location", frame=frame, group=pb.name)

    def finish(self, interpolation="LINEAR"):
        for fc in self.action.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = interpolation
        track = self.arm.animation_data.nla_tracks.new()
        track.name = self.name
        strip = track.strips.new(self.name, 0, self.action)
        strip.name = self.name
        self.arm.animation_data.action = None

    @property
    def duration(self):
        return self.frames / FPS


def object_clip(objects_keys, name, interpolation="LINEAR"):
    """Keys node transforms of rigid objects into one named clip:
    objects_keys = [(object, [(frame, {"location"|"rotation"|"scale": value})])]."""
    for ob, keys in objects_keys:
        ob.animation_data_create()
        act = bpy.data.actions.new(f"{name}_{ob.name}")
        act.use_fake_user = True
        ob.animation_data.action = act
        ob.rotation_mode = "QUATERNION"
        base_loc = ob.location.copy()
        base_rot = ob.rotation_quaternion.copy()
        base_scale = ob.scale.copy()
        for frame, values in keys:
            ob.location = base_loc + Vector(values.get("location", (0, 0, 0)))
            ob.rotation_quaternion = values.get("rotation", Quaternion()) @ base_rot
            s = values.get("scale", (1, 1, 1))
            ob.scale = Vector((base_scale.x * s[0], base_scale.y * s[1], base_scale.z * s[2]))
            ob.keyframe_insert("location", frame=frame)
            ob.keyframe_insert("rotation_quaternion", frame=frame)
            ob.keyframe_insert("scale", frame=frame)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = interpolation
        track = ob.animation_data.nla_tracks.new()
        track.name = name
        strip = track.strips.new(name, 0, act)
        strip.name = name
        ob.animation_data.action = None
        ob.location, ob.rotation_quaternion, ob.scale = base_loc, base_rot, base_scale


# -------------------------------------------------------------------- legs

def leg_ik(hip, ankle, thigh_len, shin_len):
    """Sagittal two-joint reach: hip and ankle as (y, z); returns the thigh's
    and the shin's swing from straight down (radians about +X: positive
    swings the foot back) with the knee bending forward."""
    dy, dz = ankle[0] - hip[0], ankle[1] - hip[1]
    d = math.hypot(dy, dz)
    d = min(d, (thigh_len + shin_len) * 0.999)
    d = max(d, abs(thigh_len - shin_len) + 1e-4)
    gamma = math.atan2(dy, -dz)
    cb = (thigh_len ** 2 + d ** 2 - shin_len ** 2) / (2 * thigh_len * d)
    beta = math.acos(max(-1.0, min(1.0, cb)))
    a_thigh = gamma - beta
    ky = hip[0] + thigh_len * math.sin(a_thigh)
    kz = hip[1] - thigh_len * math.cos(a_thigh)
    a_shin = math.atan2(ankle[0] - ky, -(ankle[1] - kz))
    return a_thigh, a_shin


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def gait_foot(phase, stance, stride, lift, ankle_z, kick=0.0):
    """A foot's place relative to the hips over one cycle (phase 0..1): on
    the ground from phase 0 to `stance`, sliding back at the body's speed
    (so it stays put on the ground), then swung forward through the air.
    The swing leaves and meets the ground at the stance's speed, so the
    foot neither drags as it lifts nor skids as it lands. Returns (y, z) in
    Blender axes (+y is backwards)."""
    phase %= 1.0
    if phase < stance:
        y = -stride / 2 + stride * (phase / stance)
        return y, ankle_z
    q = (phase - stance) / (1.0 - stance)
    m = stride / stance * (1.0 - stance)  # the stance's speed, in swing-phase units
    h00, h10 = 2 * q ** 3 - 3 * q ** 2 + 1, q ** 3 - 2 * q ** 2 + q
    h01, h11 = -2 * q ** 3 + 3 * q ** 2, q ** 3 - q ** 2
    y = h00 * stride / 2 + h10 * m - h01 * stride / 2 + h11 * m
    y += kick * math.sin(math.pi * q) * (1 - q)
    z = ankle_z + lift * math.sin(math.pi * q) ** 0.7
    return y, z


# -------------------------------------------------------------------- export

def export(name):
    path = os.path.join(out_dir(), name + ".glb")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.context.scene.frame_set(0)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_animations=True,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_range=False,
        export_def_bones=False,
        export_skins=True,
        export_all_influences=False,
        export_morph=False,
        export_lights=False,
        export_cameras=False,
        export_yup=True,
        export_apply=False,
        export_texcoords=False,
        export_normals=True,
        export_colors=False,
        export_extras=False,
        export_optimize_animation_size=False,
    )
    print(f"wrote {path}")
    return path
