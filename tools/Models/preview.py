"""Renders a contact sheet of a model: every clip at a few moments, from
the front and the side, so a change can be looked at without the game.

    blender -b --factory-startup --python tools/Models/preview.py -- MODEL.glb OUT_DIR [clip ...]

Writes OUT_DIR/<model>_<clip>_<n>.png (Cycles on the CPU, small frames).
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still says numpy.bool, which newer numpy dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
path, out = args[0], args[1]
only = [a for a in args[2:] if "=" not in a]
# show=Opt_A,Opt_B: the attachments to keep; every other "Opt_" node is hidden.
show = next((a.split("=", 1)[1].split(",") for a in args[2:] if a.startswith("show=")), [])
os.makedirs(out, exist_ok=True)
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=path)
scene = bpy.context.scene
scene.render.engine = "CYCLES"
scene.cycles.samples = 12
scene.cycles.device = "CPU"
scene.cycles.use_denoising = False
scene.cycles.samples = 24
scene.render.resolution_x = 360
scene.render.resolution_y = 360
scene.render.film_transparent = False
world = bpy.data.worlds.new("W")
world.color = (0.6, 0.7, 0.8)
scene.world = world
world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.55, 0.65, 0.8, 1)
world.node_tree.nodes["Background"].inputs[1].default_value = 0.6

# Ground, sun.
bpy.ops.mesh.primitive_plane_add(size=30)
sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
sun.data.energy = 4
sun.rotation_euler = (math.radians(40), math.radians(10), math.radians(30))
scene.collection.objects.link(sun)

for ob in scene.objects:
    if ob.name.startswith("Opt_") and ob.name not in show:
        ob.hide_render = True

# Frame the model's bounds.
lo, hi = Vector((1e9,) * 3), Vector((-1e9,) * 3)
for ob in scene.objects:
    if ob.type == "MESH" and ob.name != "Plane" and not ob.hide_render:
        for c in ob.bound_box:
            w = ob.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
centre = (lo + hi) / 2
size = max((hi - lo).length, 1.0)
cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
scene.collection.objects.link(cam)
scene.camera = cam
name = os.path.splitext(os.path.basename(path))[0]

arms = [o for o in scene.objects if o.animation_data is not None or o.type == "ARMATURE"]


def shoot(tag, view):
    d = {"front": Vector((0.35, -1, 0.25)), "side": Vector((1, -0.15, 0.2)), "back": Vector((-0.3, 1, 0.5))}[view]
    cam.location = centre + d.normalized() * size * 1.5
    cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
    scene.render.filepath = os.path.join(out, f"{name}_{tag}_{view}.png")
    bpy.ops.render.render(write_still=True)


actions = [a for a in bpy.data.actions]
clips = sorted({a.name.split("_")[0] if "_" in a.name else a.name for a in actions})
if not clips:
    shoot("static", "front")
for clip in clips:
    if only and clip not in only:
        continue
    acts = [a for a in actions if a.name == clip or a.name.startswith(clip + "_")]
    length = max(a.frame_range[1] for a in acts)
    for ob in scene.objects:
        if ob.animation_data is None:
            continue
        ob.animation_data.action = None
        for a in acts:
            # Imported actions are named "<clip>_<object>" (or the clip alone).
            if a.name == clip or a.name.endswith(ob.name) or len(acts) == 1:
                ob.animation_data.action = a
    for i, f in enumerate([0, length * 0.3, length * 0.65]):
        scene.frame_set(int(f))
        shoot(f"{clip}{i}", "side" if i == 1 else "front")
