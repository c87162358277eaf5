"""Low-poly shapes and the binary glTF writer behind scripts/make_car_body.py.

Axes are glTF's: up +Y, a vehicle's front towards +Z, its right side at -X (the game's loader
turns that into its own x-right axes). Faces wind counter-clockwise seen from outside, and each
face has its own vertices so that normals stay flat. Standard library only; the same input
gives the same bytes, so a committed model can be checked against its source.
"""
import json
import math
import struct
import sys


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear_rgba(srgba):
    """A colour as the eye sees it (sRGB, like "#rrggbb") as glTF stores it: linear."""
    return tuple(round(to_linear(c), 5) for c in srgba[:3]) + (srgba[3],)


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


def lerp(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def middle(points):
    return [sum(p[i] for p in points) / len(points) for i in range(3)]


class Part:
    """Triangles of one material."""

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
        centre = middle(points)
        for f in faces:
            corners = [points[i] for i in f]
            self.face(corners, sub(middle(corners), centre))

    def block(self, corners):
        """Eight corners: four round the bottom, then the four above them in the same order."""
        self.hull(corners, [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5],
                            [2, 3, 7, 6], [3, 0, 4, 7]])

    def box(self, lo, hi):
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        self.block([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1),
                    (x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)])

    def boxes(self, lo, hi):
        """The box and its twin on the other side (x mirrored)."""
        self.box(lo, hi)
        self.box((-hi[0], lo[1], lo[2]), (-lo[0], hi[1], hi[2]))

    def prism(self, outline, x0, x1):
        """A convex outline in (z, y), extruded across x from x0 to x1."""
        points = [(x0, y, z) for z, y in outline] + [(x1, y, z) for z, y in outline]
        n = len(outline)
        faces = [list(range(n)), list(range(n, 2 * n))]
        faces += [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
        self.hull(points, faces)

    def cylinder_z(self, centre, radius, z0, z1, sides=10):
        """A round bar along z (a headlight, an exhaust, a fuel tank)."""
        cx, cy = centre
        ring = [(cx + radius * math.cos(2 * math.pi * k / sides),
                 cy + radius * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
        points = [(x, y, z0) for x, y in ring] + [(x, y, z1) for x, y in ring]
        faces = [list(range(sides)), list(range(sides, 2 * sides))]
        faces += [[k, (k + 1) % sides, sides + (k + 1) % sides, sides + k]
                  for k in range(sides)]
        self.hull(points, faces)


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


def counter_clockwise(points):
    area = sum(points[i - 1][0] * points[i][1] - points[i][0] * points[i - 1][1]
               for i in range(len(points)))
    return points if area > 0 else list(reversed(points))


def extrude(part, profile, half_width):
    """A side outline (z, y) as a slab across x: two flat sides and a band round the edge."""
    profile = counter_clockwise(profile)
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
        # Counter-clockwise in (z, y): the outside is to the right of travel.
        part.face(corners, (0.0, -(z1 - z0), y1 - y0))


def arch(centre_z, radius, centre_y, points):
    """The arch over a wheel, from its rear foot to its front foot (z increasing)."""
    out = []
    for k in range(points + 1):
        angle = math.pi - math.pi * k / points
        out.append((centre_z + radius * math.cos(angle), centre_y + radius * math.sin(angle)))
    return out


def arch_band(part, centre_z, radius, centre_y, x0, x1, depth, points=8):
    """A flare round a wheel arch, `depth` deep, across x from x0 to x1."""
    inner = arch(centre_z, radius, centre_y, points)
    outer = arch(centre_z, radius + depth, centre_y, points)
    for k in range(points):
        outline = [inner[k], inner[k + 1], outer[k + 1], outer[k]]
        part.prism(outline, x0, x1)


def quad_point(corners, u, v):
    """A point on a four-sided face: u from its first corner towards its second, v upwards
    (corners: bottom-left, bottom-right, top-right, top-left)."""
    bottom = lerp(corners[0], corners[1], u)
    top = lerp(corners[3], corners[2], u)
    return lerp(bottom, top, v)


def pane(part, corners, outward, u0, u1, v0, v1, lift=0.012):
    """A window (or a decal) on a face, a little off it so that it never fights for depth."""
    window = [quad_point(corners, u0, v0), quad_point(corners, u1, v0),
              quad_point(corners, u1, v1), quad_point(corners, u0, v1)]
    n = normalize(cross(sub(window[1], window[0]), sub(window[2], window[0])))
    if dot(n, outward) < 0:
        n = scale(n, -1)
    part.face([add(p, scale(n, lift)) for p in window], outward)


def glb(parts, colours, node_name):
    """The parts (material name -> Part) as one binary glTF mesh, materials in `colours` order."""
    names = [n for n in colours if n in parts and parts[n].indices]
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
        if len(part.positions) > 65535:
            sys.exit(f"{node_name}/{name}: too many vertices for 16-bit indices")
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
        "nodes": [{"name": node_name, "mesh": 0}],
        "meshes": [{"name": node_name, "primitives": primitives}],
        "materials": [{"name": n, "pbrMetallicRoughness": {
            "baseColorFactor": list(linear_rgba(colours[n])), "metallicFactor": 0.0,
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
