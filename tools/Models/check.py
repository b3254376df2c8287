"""Checks every model the scripts write, as the game will read it:

- the file's own tables: clip names and lengths, joint names and count
  (at most 64 per skin), four weights per vertex at most, summing to one,
  joint indices inside the skin, triangle budgets, the "Opt_" attachment
  nodes the skins list (and none that no skin wears);
- re-imported in Blender: every gait clip keeps a planted foot still on the
  ground while the body moves at the clip's speed (no foot sliding).

    blender -b --factory-startup --python tools/Models/check.py -- [models dir]

Prints one line per model and per failure; exits 1 if anything failed.
"""
import json
import os
import struct
import sys

import bpy
import numpy

# Blender 3.4's glTF importer still says numpy.bool, which newer numpy dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

HERE = os.path.dirname(os.path.abspath(__file__))
args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
MODELS = args[0] if args else os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Models"))
SKINS = json.load(open(os.path.join(HERE, "skins.json")))

HUMAN_JOINTS = ["Hips", "Spine", "Chest", "Neck", "Head"] + [
    f"{j}.{s}" for s in "LR" for j in ("UpperArm", "Forearm", "Hand", "Thigh", "Shin", "Foot")]
PERSON = dict(clips=["Scared", "Wave", "Walk", "Run", "Relieved"], joints=HUMAN_JOINTS, budget=1200,
              gaits={"Run": 5.5, "Walk": 1.6})
EXPECT = {
    "Firefighter": dict(clips=["Idle", "Run", "Spray", "Cheer", "Slump"], joints=HUMAN_JOINTS, budget=2000,
                        gaits={"Run": 10.0, "Walk": 3.5}, skins=True),
    "PersonMan": PERSON, "PersonWoman": PERSON, "PersonKid": PERSON,
    "Ambulance": dict(clips=["Lights", "Open"], budget=1800),
    "Hydrant": dict(budget=600), "Tree": dict(budget=400), "House": dict(budget=600),
}
MAX_JOINTS = 64
SLIDE_LIMIT = 0.02  # metres a planted foot may drift over one contact

failures = []


def fail(model, what):
    failures.append(f"{model}: {what}")
    print(f"FAIL {model}: {what}")


def read_glb(path):
    data = open(path, "rb").read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2 or length != len(data):
        raise ValueError("not a glTF 2 binary")
    n, kind = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + n])
    off = 20 + n
    n2, kind2 = struct.unpack_from("<II", data, off)
    return doc, data[off + 8:off + 8 + n2]


COMPONENTS = {5120: numpy.int8, 5121: numpy.uint8, 5122: numpy.int16, 5123: numpy.uint16,
              5125: numpy.uint32, 5126: numpy.float32}
SIZES = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def accessor(doc, blob, i):
    a = doc["accessors"][i]
    view = doc["bufferViews"][a["bufferView"]]
    dt = numpy.dtype(COMPONENTS[a["componentType"]])
    k = SIZES[a["type"]]
    start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    stride = view.get("byteStride", dt.itemsize * k)
    raw = numpy.frombuffer(blob, dtype=numpy.uint8, count=stride * (a["count"] - 1) + dt.itemsize * k,
                           offset=start)
    rows = numpy.lib.stride_tricks.as_strided(raw, shape=(a["count"], dt.itemsize * k), strides=(stride, 1))
    out = numpy.ascontiguousarray(rows).view(dt).reshape(a["count"], k)
    if a.get("normalized"):
        out = out.astype(numpy.float32) / numpy.iinfo(dt).max
    return out


def triangles(doc, mesh_index):
    n = 0
    for p in doc["meshes"][mesh_index]["primitives"]:
        if p.get("mode", 4) != 4:
            continue
        n += (doc["accessors"][p["indices"]]["count"] if "indices" in p
              else doc["accessors"][p["attributes"]["POSITION"]]["count"]) // 3
    return n


def subtree(doc, i):
    out = [i]
    for c in doc["nodes"][i].get("children", []):
        out += subtree(doc, c)
    return out


def check_tables(name, exp, path):
    doc, blob = read_glb(path)
    nodes = doc.get("nodes", [])
    names = [n.get("name", "") for n in nodes]
    clips = {}
    for anim in doc.get("animations", []):
        length = max(doc["accessors"][s["input"]]["max"][0] for s in anim["samplers"])
        clips[anim.get("name", "")] = length
    for c in exp.get("clips", []):
        if c not in clips:
            fail(name, f"no clip {c!r} (has {sorted(clips)})")
    for s_i, skin in enumerate(doc.get("skins", [])):
        joints = skin["joints"]
        if len(joints) > MAX_JOINTS:
            fail(name, f"skin {s_i} has {len(joints)} joints, over {MAX_JOINTS}")
        jn = [names[j] for j in joints]
        for j in exp.get("joints", []):
            if j not in jn:
                fail(name, f"no joint {j!r}")
    if exp.get("joints") and not doc.get("skins"):
        fail(name, "no skin")
    # Weights: four per vertex, summing to one, on joints the skin has.
    for ni, node in enumerate(nodes):
        if "mesh" not in node or "skin" not in node:
            continue
        count = len(doc["skins"][node["skin"]]["joints"])
        for p in doc["meshes"][node["mesh"]]["primitives"]:
            at = p["attributes"]
            if "JOINTS_1" in at or "WEIGHTS_1" in at:
                fail(name, f"{names[ni]}: more than four weights per vertex")
            if "JOINTS_0" not in at:
                fail(name, f"{names[ni]}: a primitive without joints")
                continue
            j = accessor(doc, blob, at["JOINTS_0"])
            w = accessor(doc, blob, at["WEIGHTS_0"])
            if (abs(w.sum(axis=1) - 1.0) > 0.01).any():
                fail(name, f"{names[ni]}: weights that do not sum to one")
            if (j[w > 0] >= count).any():
                fail(name, f"{names[ni]}: a joint index outside the skin")
    # Triangles: everything outside the attachments, then each skin's set.
    opt_nodes = {n for n in names if n.startswith("Opt_")}
    in_opt = set()
    for i, n in enumerate(names):
        if n.startswith("Opt_"):
            in_opt.update(subtree(doc, i))
    base = sum(triangles(doc, nd["mesh"]) for i, nd in enumerate(nodes) if "mesh" in nd and i not in in_opt)
    opt_tris = {n: sum(triangles(doc, nodes[k]["mesh"]) for k in subtree(doc, names.index(n)) if "mesh" in nodes[k])
                for n in opt_nodes}
    report = f"{name}: {base} triangles"
    if exp.get("skins"):
        worn = set()
        worst = 0
        for skin, parts in SKINS.items():
            missing = [p for p in parts if p not in opt_nodes]
            if missing:
                fail(name, f"skin {skin}: no node {missing}")
            total = base + sum(opt_tris.get(p, 0) for p in parts)
            worst = max(worst, total)
            if total > exp["budget"]:
                fail(name, f"skin {skin}: {total} triangles, over {exp['budget']}")
            worn.update(parts)
        for orphan in sorted(opt_nodes - worn):
            fail(name, f"{orphan} is worn by no skin")
        report += f" + attachments, {worst} for the heaviest skin, {len(opt_nodes)} attachments"
    elif base > exp["budget"]:
        fail(name, f"{base} triangles, over {exp['budget']}")
    if doc.get("skins"):
        report += f", {len(doc['skins'][0]['joints'])} joints"
    report += ", clips " + ", ".join(f"{c} {t:.4f} s" for c, t in clips.items())
    print(report)
    return clips


def check_gaits(name, exp, path):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    scene = bpy.context.scene
    arm = next(o for o in scene.objects if o.type == "ARMATURE")
    fps = scene.render.fps / scene.render.fps_base
    for clip, speed in exp["gaits"].items():
        acts = [a for a in bpy.data.actions if a.name == clip or a.name.startswith(clip + "_")]
        if not acts:
            fail(name, f"clip {clip} did not re-import")
            continue
        arm.animation_data.action = acts[0]
        first, last = acts[0].frame_range  # fractional: the clip's own length
        worst = 0.0
        for foot in ("Foot.L", "Foot.R"):
            pb = arm.pose.bones[foot]
            track = []
            # Sampled finer than the frames: a run's contact lasts a few hundredths of a second.
            steps = int(round((last - first) / fps * 480))
            for k in range(steps + 1):
                f = first + k * (last - first) / steps
                scene.frame_set(int(f), subframe=f - int(f))
                p = arm.matrix_world @ pb.head
                track.append((f / fps, p.y, p.z))
            floor = min(z for _, _, z in track)
            # Ground position of the foot as the body moves forward (-Y).
            ground = [(t, y - speed * t, z) for t, y, z in track]
            run_start = None
            for i, (t, gy, z) in enumerate(ground + [(0, 0, 1e9)]):
                down = z < floor + 0.015
                if down and run_start is None:
                    run_start = i
                if not down and run_start is not None:
                    ys = [g[1] for g in ground[run_start:i]]
                    worst = max(worst, max(ys) - min(ys))
                    run_start = None
        if worst > SLIDE_LIMIT:
            fail(name, f"{clip}: a planted foot slides {worst:.3f} m at {speed} m/s")
        print(f"{name}: {clip} at {speed} m/s, a planted foot drifts {worst * 1000:.1f} mm")


for name, exp in EXPECT.items():
    path = os.path.join(MODELS, name + ".glb")
    if not os.path.exists(path):
        fail(name, f"no file {path}")
        continue
    try:
        check_tables(name, exp, path)
        if exp.get("gaits"):
            check_gaits(name, exp, path)
    except Exception as e:  # a file that does not parse is a failure, not a crash
        fail(name, f"{type(e).__name__}: {e}")

print(f"{len(failures)} failures" if failures else "all models pass")
sys.exit(1 if failures else 0)
