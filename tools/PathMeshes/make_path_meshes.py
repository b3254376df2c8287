#!/usr/bin/env python3
"""Writes the template meshes that PathObject lays along paths (kerbs, fences,
garden walls, roads, hoses) to assets/Paths/Meshes/<Name>.mesh.json.

Each template runs along +z from z = 0 (the extrusion axis), x across, y up,
centred on 0 across and vertically: the path runs through the middle of the
piece, and the collision boxes (centred on the path) then match the piece. A
path template lifts its piece by half its height (the printed "lift").
Every depth where one part starts or ends is a ring of the extrusion, and
parts that run through the whole section are cut at every ring, so they bend
with the path instead of cutting across its curve. Colours are per vertex;
the materials stay white.

    python3 tools/PathMeshes/make_path_meshes.py [assets folder]
"""
import json
import math
import os
import sys


def hex_colour(text):
    text = text.lstrip("#")
    return [round(int(text[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [1.0]


class MeshBuilder:
    def __init__(self):
        self.vertices, self.normals, self.uvs, self.colors, self.triangles = [], [], [], [], []

    def vertex(self, p, n, uv, colour):
        self.vertices.append([round(c, 4) for c in p])
        self.normals.append([round(c, 4) for c in n])
        self.uvs.append([round(c, 4) for c in uv])
        self.colors.append(colour)
        return len(self.vertices) - 1

    def triangle(self, a, b, c, facing):
        # The renderer's front faces wind so that cross(b - a, c - a) points out.
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        cross = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        if sum(cross[i] * facing[i] for i in range(3)) < 0:
            b, c = c, b
        self.triangles += [a, b, c]

    def quad(self, corners, normal, colour, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        ids = [self.vertex(p, normal, uv, colour) for p, uv in zip(corners, uvs)]
        self.triangle(ids[0], ids[1], ids[2], normal)
        self.triangle(ids[0], ids[2], ids[3], normal)

    def polygon(self, points, normal, colour):
        ids = [self.vertex(p, normal, (0, 0), colour) for p in points]
        for i in range(1, len(ids) - 1):
            self.triangle(ids[0], ids[i], ids[i + 1], normal)

    def centre_vertically(self):
        ys = [v[1] for v in self.vertices]
        lift = (min(ys) + max(ys)) / 2
        for v in self.vertices:
            v[1] = round(v[1] - lift, 4)
        return lift

    def json(self):
        return {"vertices": self.vertices, "normals": self.normals, "uvs": self.uvs, "colors": self.colors,
                "triangles": self.triangles}


def cuts_between(cuts, z0, z1):
    return [z for z in cuts if z0 <= z <= z1]


def prism(m, profile, z0, z1, cuts, colour_of, caps=True):
    """A convex cross-section `profile` ((x, y) anticlockwise seen from +z)
    swept from z0 to z1, cut at every depth of `cuts` inside. colour_of(za, zb)
    gives the colour of the stretch between two cuts."""
    zs = sorted(set([z0, z1] + cuts_between(cuts, z0, z1)))
    n = len(profile)
    for i in range(n):
        (xa, ya), (xb, yb) = profile[i], profile[(i + 1) % n]
        ex, ey = xb - xa, yb - ya
        length = math.hypot(ex, ey)
        normal = (ey / length, -ex / length, 0.0)
        for za, zb in zip(zs, zs[1:]):
            m.quad([(xa, ya, za), (xb, yb, za), (xb, yb, zb), (xa, ya, zb)], normal, colour_of(za, zb),
                   uvs=((0, za), (1, za), (1, zb), (0, zb)))
    if caps:
        m.polygon([(x, y, z0) for x, y in profile], (0, 0, -1), colour_of(zs[0], zs[1]))
        m.polygon([(x, y, z1) for x, y in profile], (0, 0, 1), colour_of(zs[-2], zs[-1]))


def box(m, x0, x1, y0, y1, z0, z1, cuts, colour, caps=True):
    prism(m, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], z0, z1, cuts, lambda a, b: colour, caps)


def kerb():
    # Red and white stones, 1 m each pair, with a bevel on the road side (-x).
    red, white = hex_colour("#D8483C"), hex_colour("#F2F0EA")
    m = MeshBuilder()
    profile = [(-0.15, 0.0), (0.15, 0.0), (0.15, 0.18), (-0.1, 0.18), (-0.15, 0.13)]
    cuts = [0.0, 0.25, 0.5, 0.75, 1.0]
    prism(m, profile, 0.0, 1.0, cuts, lambda a, b: red if b <= 0.5 else white)
    return m


def fence():
    # A white picket fence, 2 m a section: a post, two rails, four pickets.
    post, paint = hex_colour("#8C5E3F"), hex_colour("#F5F2E8")
    m = MeshBuilder()
    pickets = [(0.36 + 0.4 * k, 0.44 + 0.4 * k) for k in range(4)]
    cuts = sorted(set([0.0, 0.12, 2.0] + [z for p in pickets for z in p]))
    box(m, -0.06, 0.06, 0.0, 1.1, 0.0, 0.12, cuts, post)
    for y0 in (0.3, 0.75):
        box(m, -0.03, 0.03, y0, y0 + 0.08, 0.0, 2.0, cuts, paint)
    for z0, z1 in pickets:
        box(m, -0.02, 0.02, 0.0, 1.0, z0, z1, cuts, paint)
    return m


def garden_wall():
    # A low brick wall under a pale coping stone.
    brick, coping = hex_colour("#B85A43"), hex_colour("#DAD3C6")
    m = MeshBuilder()
    cuts = [0.0, 0.5, 1.0]
    box(m, -0.15, 0.15, 0.0, 0.6, 0.0, 1.0, cuts, brick)
    box(m, -0.2, 0.2, 0.6, 0.7, 0.0, 1.0, cuts, coping)
    return m


def road():
    # Two lanes, 6 m wide: solid edge lines and a dashed centre line, 4 m a section.
    asphalt, line = hex_colour("#5B5F66"), hex_colour("#F4F4F0")
    m = MeshBuilder()
    top, bottom = 0.03, -0.05
    cuts = [0.0, 1.0, 2.0, 3.0, 4.0]
    strips = [(-3.0, -2.8, lambda z: line), (-2.8, -0.075, lambda z: asphalt),
              (-0.075, 0.075, lambda z: line if z < 2.0 else asphalt), (0.075, 2.8, lambda z: asphalt),
              (2.8, 3.0, lambda z: line)]
    for x0, x1, colour in strips:
        for za, zb in zip(cuts, cuts[1:]):
            m.quad([(x0, top, za), (x1, top, za), (x1, top, zb), (x0, top, zb)], (0, 1, 0), colour(za),
                   uvs=((x0, za), (x1, za), (x1, zb), (x0, zb)))
    for x, nx in ((-3.0, -1.0), (3.0, 1.0)):
        for za, zb in zip(cuts, cuts[1:]):
            m.quad([(x, bottom, za), (x, top, za), (x, top, zb), (x, bottom, zb)], (nx, 0, 0), asphalt)
    return m


def hose():
    # A canvas fire hose lying on the ground: a smooth tube, 0.5 m a section.
    canvas = hex_colour("#E6B43C")
    m = MeshBuilder()
    radius, sides = 0.07, 8
    cuts = [0.0, 0.25, 0.5]
    ring = []
    for s in range(sides + 1):
        a = 2 * math.pi * s / sides
        ring.append((math.cos(a), math.sin(a), s / sides))
    rows = []
    for z in cuts:
        rows.append([m.vertex((radius * c, radius + radius * sn, z), (c, sn, 0), (u, z * 2), canvas)
                     for c, sn, u in ring])
    for r0, r1 in zip(rows, rows[1:]):
        for s in range(sides):
            a, b, c, d = r0[s], r0[s + 1], r1[s + 1], r1[s]
            mid = ring[s][0] + ring[s + 1][0], ring[s][1] + ring[s + 1][1], 0
            m.triangle(a, b, c, mid)
            m.triangle(a, c, d, mid)
    return m


TEMPLATES = {
    "KerbStone": kerb,
    "FenceSection": fence,
    "GardenWallSection": garden_wall,
    "RoadSection": road,
    "HoseSection": hose,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    folder = os.path.join(root, "Paths", "Meshes")
    os.makedirs(folder, exist_ok=True)
    for name, build in TEMPLATES.items():
        builder = build()
        lift = builder.centre_vertically()
        mesh = builder.json()
        path = os.path.join(folder, name + ".mesh.json")
        with open(path, "w") as f:
            f.write("{\n")
            keys = list(mesh)
            for i, key in enumerate(keys):
                f.write('  "%s": %s%s\n' % (key, json.dumps(mesh[key], separators=(",", ":")),
                                           "," if i + 1 < len(keys) else ""))
            f.write("}\n")
        print("%-18s %4d vertices %4d triangles, lift %.4g" %
              (name, len(mesh["vertices"]), len(mesh["triangles"]) // 3, lift))


if __name__ == "__main__":
    main()
