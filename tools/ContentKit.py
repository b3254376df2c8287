"""The pieces every content script builds with: where the resources are,
how a resource file is written, and small makers for the nodes and
components of scene and template files (3D parts, UI rects, images, labels).

Files go into ASSETS, assets/ beside tools/ unless a script sets another
folder (ContentKit.ASSETS = ...) before it writes.
"""
import json
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
UI_LAYER = 5


def write(path, doc):
    """Writes `doc` as <resources>/<path>, one space of indent, UTF-8 as it is."""
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def r2(v):
    return round(v, 2)


# ---------------------------------------------------------------- 3D pieces

def material(folder, name, color, **extra):
    """Writes <folder>/Materials/<name>.json, flat shaded; returns its path."""
    doc = {"color": color, "flatShading": True}
    doc.update(extra)
    write(f"{folder}/Materials/{name}.json", doc)
    return f"{folder}/Materials/{name}"


def part(name, mesh, pos, scale, mat, rot=None, layer=None, shadows=True):
    """A mesh node as given."""
    n = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                        {"type": "MeshRenderer", "fields": {"material": mat, "castShadows": shadows}}]}
    if rot:
        n["rotation"] = list(rot)
    if layer is not None:
        n["layer"] = layer
    return n


def visual(name, mesh, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, shadows=True):
    """A mesh node with its numbers rounded to centimetres (level dressing)."""
    node = {"name": name, "position": [r2(c) for c in position], "scale": [r2(c) for c in scale],
            "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                           {"type": "MeshRenderer", "fields": {"material": material, "castShadows": shadows}}]}
    if rotation:
        node["rotation"] = [r2(c) for c in rotation]
    return node


# ---------------------------------------------------------------------- UI

def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    amax = amax or amin
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                "pivot": list(pivot), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


def stretch(inset=0):
    return rt((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def img(color="#FFFFFFFF", raycast=False, sprite=None, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def txt(text, size, color="#FFFFFFFF", align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": text, "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False}}


def ui(name, comps, children=None, active=True, layer=UI_LAYER, **kw):
    """A UI node on the UI layer from its components (its rect first)."""
    n = {"name": name, "layer": layer, "components": comps, "children": children or []}
    if not active:
        n["active"] = False
    n.update(kw)
    return n


def loc(key):
    """Gives the label on its node the text of `key` in the player's language (assets/Locale/);
    the label's own text stays as the English stand-in."""
    return {"type": "LocalizedText", "fields": {"key": key}}


def label(name, text, size, rect=None, color="#FFFFFFFF", align="MiddleCenter", key=None):
    return ui(name, [rect or stretch(), txt(text, size, color, align)] + ([loc(key)] if key else []))


def anchored(name, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5), components=(),
             children=(), active=True):
    """A UI node on the default layer, its rect given by anchors (the level HUD's form)."""
    node = {"name": name,
            "components": [{"type": "RectTransform", "fields": {
                "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
                "anchoredPosition": list(pos), "sizeDelta": list(size)}}] + list(components),
            "children": list(children)}
    if not active:
        node["active"] = False
    return node
