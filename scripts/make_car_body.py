#!/usr/bin/env python3
"""Writes content/meshes/car_body.glb: the low-poly body of the default car.

Regenerate after editing this script (Python 3, standard library only):
    python3 scripts/make_car_body.py
The .glb it writes is content and is committed; the script is its source.

Axes are glTF's: up +Y, the car's front towards +Z, its right side at -X (the game's loader
turns that into its own x-right axes); faces wind counter-clockwise seen from outside.
The body is about 1.8 m wide and 4 m long, its origin at the centre of its bottom, with arches over wheels centred 1.35 m ahead of and behind the middle, 0.15 m up. The
paint is white so that the renderer's material colour decides the car's colour; glass, lights,
bumpers and tyres-side trim carry their own colours in their materials' base colours.
"""
import json
import math
import os
import struct
import sys

WIDTH = 1.8
WHEEL_Z = 1.35
WHEEL_Y = 0.15
ARCH_RADIUS = 0.44
BELT_Y = 0.78  # where the lower body ends and the cabin starts

# Colours as the eye sees them (sRGB, like "#rrggbb"); glTF stores them linear.
MATERIALS_SRGB = {
    "paint": (1.0, 1.0, 1.0, 1.0),
    "glass": (0.12, 0.17, 0.24, 1.0),
    "trim": (0.16, 0.16, 0.17, 1.0),
    "headlight": (1.0, 0.96, 0.78, 1.0),
    "taillight": (0.75, 0.06, 0.05, 1.0),
    "grille": (0.08, 0.08, 0.09, 1.0),
}


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


MATERIALS = {name: tuple(round(to_linear(c), 5) for c in rgba[:3]) + (rgba[3],)
             for name, rgba in MATERIALS_SRGB.items()}


class Part:
    """Triangles of one material, each face with its own vertices so normals stay flat."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.indices = []

    def face(self, corners, outward):
        """A flat convex polygon (listed around its edge) facing along `outward`."""
        n = normalize(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
        if dot(n, outward) < 0:
            corners = list(reversed(corners))
            n = [-c for c in n]
        first = len(self.positions)
        for c in corners:
            self.positions.append(tuple(c))
            self.normals.append(tuple(n))
        for i in range(1, len(corners) - 1):
            self.indices += [first, first + i, first + i + 1]

    def triangles(self, points, tris, normal):
        first = len(self.positions)
        for p in points:
            self.positions.append(tuple(p))
            self.normals.append(tuple(normal))
        for a, b, c in tris:
            pa, pb, pc = points[a], points[b], points[c]
            if dot(cross(sub(pb, pa), sub(pc, pa)), normal) < 0:
                b, c = c, b
            self.indices += [first + a, first + b, first + c]

    def hull(self, points, faces):
        """A convex solid: faces are lists of point indices; each faces away from the centre."""
        centre = [sum(p[i] for p in points) / len(points) for i in range(3)]
        for f in faces:
            corners = [points[i] for i in f]
            middle = [sum(c[i] for c in corners) / len(corners) for i in range(3)]
            self.face(corners, sub(middle, centre))

    def box(self, lo, hi):
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        pts = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
               (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        self.hull(pts, [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [3, 2, 6, 7], [0, 3, 7, 4],
                        [1, 2, 6, 5]])


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def scale(a, s):
    return [c * s for c in a]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def normalize(a):
    length = math.sqrt(dot(a, a))
    return [c / length for c in a] if length > 1e-12 else [0.0, 0.0, 0.0]


def ear_clip(poly):
    """Triangles of a simple polygon in the (z, y) plane, counter-clockwise."""
    def area2(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])

    def inside(p, a, b, c):
        return area2(a, b, p) >= 0 and area2(b, c, p) >= 0 and area2(c, a, p) >= 0

    left = list(range(len(poly)))
    tris = []
    while len(left) > 3:
        for k in range(len(left)):
            i, j, m = left[k - 1], left[k], left[(k + 1) % len(left)]
            a, b, c = poly[i], poly[j], poly[m]
            if area2(a, b, c) <= 1e-9:
                continue
            if any(inside(poly[o], a, b, c) for o in left if o not in (i, j, m)):
                continue
            tris.append((i, j, m))
            left.pop(k)
            break
        else:
            sys.exit("profile cannot be triangulated")
    tris.append(tuple(left))
    return tris


def arch(centre_z, points):
    """The arch over a wheel, from its rear foot to its front foot (z increasing)."""
    out = []
    for k in range(points + 1):
        angle = math.pi - math.pi * k / points
        out.append((centre_z + ARCH_RADIUS * math.cos(angle),
                    WHEEL_Y + ARCH_RADIUS * math.sin(angle)))
    return out


def lower_profile():
    """Side outline of the lower body in (z, y), counter-clockwise seen from +x."""
    bottom = 0.0
    rear, front = -2.0, 2.0
    pts = [(rear + 0.08, 0.14)]
    pts += [(-WHEEL_Z - ARCH_RADIUS - 0.02, 0.14)]
    pts += arch(-WHEEL_Z, 8)
    pts += [(-WHEEL_Z + ARCH_RADIUS + 0.02, bottom), (WHEEL_Z - ARCH_RADIUS - 0.02, bottom)]
    pts += arch(WHEEL_Z, 8)
    pts += [(WHEEL_Z + ARCH_RADIUS + 0.02, 0.14), (front - 0.08, 0.14)]
    pts += [(front, 0.3), (front, 0.55), (front - 0.22, 0.72), (1.2, BELT_Y)]
    pts += [(-1.5, BELT_Y + 0.02), (rear + 0.12, BELT_Y), (rear, 0.62), (rear, 0.3)]
    # Whichever way the outline above runs, hand it back counter-clockwise.
    area = sum(pts[i - 1][0] * pts[i][1] - pts[i][0] * pts[i - 1][1] for i in range(len(pts)))
    return pts if area > 0 else list(reversed(pts))


def extrude(part, profile, half_width):
    """The profile as a slab across x: two flat sides and a band of faces around the edge."""
    tris = ear_clip(profile)
    for x in (half_width, -half_width):
        points = [(x, y, z) for z, y in profile]
        part.triangles(points, tris, (1.0 if x > 0 else -1.0, 0.0, 0.0))
    n = len(profile)
    for i in range(n):
        z0, y0 = profile[i]
        z1, y1 = profile[(i + 1) % n]
        corners = [(half_width, y0, z0), (half_width, y1, z1), (-half_width, y1, z1),
                   (-half_width, y0, z0)]
        part.face(corners, edge_outward(z0, y0, z1, y1))


def edge_outward(z0, y0, z1, y1):
    # For a counter-clockwise outline in (z, y) the outside lies to the right of travel:
    # direction (dz, dy) turned by -90 degrees is (dy, -dz) in (z, y).
    dz, dy = z1 - z0, y1 - y0
    return (0.0, -dz, dy)


CABIN_BASE = (-1.35, 0.72)   # z range where the cabin meets the body
CABIN_ROOF = (-1.0, 0.05)    # z range of the roof
ROOF_Y = 1.38
CABIN_HALF_BASE = 0.82
CABIN_HALF_ROOF = 0.68


def cabin_corners():
    zb0, zb1 = CABIN_BASE
    zr0, zr1 = CABIN_ROOF
    wb, wr = CABIN_HALF_BASE, CABIN_HALF_ROOF
    y0, y1 = BELT_Y - 0.01, ROOF_Y
    return [(-wb, y0, zb0), (wb, y0, zb0), (wb, y0, zb1), (-wb, y0, zb1),
            (-wr, y1, zr0), (wr, y1, zr0), (wr, y1, zr1), (-wr, y1, zr1)]


def inset(corners, amount, lift):
    """A window: the face shrunk towards its middle and lifted off it along its normal."""
    middle = [sum(c[i] for c in corners) / len(corners) for i in range(3)]
    n = normalize(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
    out = []
    for c in corners:
        towards = sub(middle, c)
        out.append(add(add(c, scale(towards, amount)), scale(n, lift)))
    return out, n


def build():
    parts = {name: Part() for name in MATERIALS}
    paint, glass, trim = parts["paint"], parts["glass"], parts["trim"]

    extrude(paint, lower_profile(), WIDTH / 2)

    c = cabin_corners()
    paint.hull(c, [[4, 5, 6, 7], [0, 1, 5, 4], [3, 2, 6, 7], [0, 3, 7, 4], [1, 2, 6, 5]])
    centre = [0.0, (BELT_Y + ROOF_Y) / 2, sum(CABIN_BASE) / 2]
    # Glass on the four sloping faces, a little off the paint so it never fights it for depth.
    for face in ([3, 2, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [0, 3, 7, 4]):
        corners = [c[i] for i in face]
        middle = [sum(p[i] for p in corners) / 4 for i in range(3)]
        outward = sub(middle, centre)
        window, _ = inset(corners, 0.12, 0.0)
        n = normalize(cross(sub(window[1], window[0]), sub(window[2], window[0])))
        if dot(n, outward) < 0:
            n = scale(n, -1)
        window = [add(p, scale(n, 0.012)) for p in window]
        glass.face(window, outward)
    # A pillar between the front and rear side windows.
    for x in (1, -1):
        zb, zr = -0.45, -0.42
        xb = x * (CABIN_HALF_BASE + 0.02)
        xr = x * (CABIN_HALF_ROOF + 0.02)
        paint.face([(xb, BELT_Y, zb - 0.06), (xb, BELT_Y, zb + 0.06), (xr, ROOF_Y - 0.02, zr + 0.06),
                    (xr, ROOF_Y - 0.02, zr - 0.06)], (x, 0.3, 0))

    # Bumpers, grille and lights.
    trim.box((-0.92, 0.14, 1.94), (0.92, 0.34, 2.06))
    trim.box((-0.92, 0.14, -2.06), (0.92, 0.34, -1.94))
    parts["grille"].box((-0.5, 0.38, 1.99), (0.5, 0.52, 2.01))
    for x in (0.62, -0.62):
        parts["headlight"].box((x - 0.2, 0.42, 1.96), (x + 0.2, 0.54, 2.02))
        parts["taillight"].box((x - 0.2, 0.5, -2.02), (x + 0.2, 0.62, -1.98))
    # Side skirts between the arches.
    for x in (WIDTH / 2, -WIDTH / 2):
        trim.box((x - 0.02, 0.0, -WHEEL_Z + ARCH_RADIUS + 0.04),
                 (x + 0.02, 0.12, WHEEL_Z - ARCH_RADIUS - 0.04))
    return parts


def glb(parts):
    names = [n for n in MATERIALS if parts[n].indices]
    blob = bytearray()
    views, accessors, primitives = [], [], []

    def push(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data),
                      "target": target})
        blob.extend(data)
        return len(views) - 1

    for m, name in enumerate(names):
        part = parts[name]
        pos = b"".join(struct.pack("<3f", *p) for p in part.positions)
        nrm = b"".join(struct.pack("<3f", *n) for n in part.normals)
        idx = b"".join(struct.pack("<H", i) for i in part.indices)
        lo = [min(p[i] for p in part.positions) for i in range(3)]
        hi = [max(p[i] for p in part.positions) for i in range(3)]
        accessors.append({"bufferView": push(pos, 34962), "componentType": 5126,
                          "count": len(part.positions), "type": "VEC3", "min": lo, "max": hi})
        accessors.append({"bufferView": push(nrm, 34962), "componentType": 5126,
                          "count": len(part.normals), "type": "VEC3"})
        accessors.append({"bufferView": push(idx, 34963), "componentType": 5123,
                          "count": len(part.indices), "type": "SCALAR"})
        primitives.append({"attributes": {"POSITION": len(accessors) - 3,
                                          "NORMAL": len(accessors) - 2},
                           "indices": len(accessors) - 1, "material": m})
    while len(blob) % 4:
        blob.append(0)
    doc = {
        "asset": {"version": "2.0", "generator": "scripts/make_car_body.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "CarBody", "mesh": 0}],
        "meshes": [{"name": "CarBody", "primitives": primitives}],
        "materials": [{"name": n, "pbrMetallicRoughness": {
            "baseColorFactor": list(MATERIALS[n]), "metallicFactor": 0.0,
            "roughnessFactor": 0.8}} for n in names],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(blob)
    return (b"glTF" + struct.pack("<II", 2, total) + struct.pack("<I", len(text)) + b"JSON" +
            text + struct.pack("<I", len(blob)) + b"BIN\0" + bytes(blob))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "content", "meshes", "car_body.glb")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    data = glb(build())
    with open(out, "wb") as f:
        f.write(data)
    print(f"wrote {out} ({len(data)} bytes)")


if __name__ == "__main__":
    main()
