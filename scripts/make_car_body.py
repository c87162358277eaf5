#!/usr/bin/env python3
"""Writes the vehicle models under content/meshes/: every body the game draws.

Regenerate after editing this script (Python 3, standard library only):
    python3 scripts/make_car_body.py            # writes the models
    python3 scripts/make_car_body.py --check    # says which committed model differs
    python3 scripts/make_car_body.py --out DIR  # writes them into DIR instead
The .glb files are content and are committed; this script is their source.

Each vehicle is two models. `<name>.glb` holds the paint alone, in white, so that the
renderer's material colour decides the vehicle's colour (the five colours of a player vehicle
are materials in its prefab). `<name>_trim.glb` holds what keeps its own colour whatever the
paint: glass, lights, bumpers, grilles, tyre flares, decals; it is drawn with a white material.
The garage truck has a third: its box body, painted apart from its cab.

Cars have their origin at the centre of the body's bottom, with the wheel arches centred on
the wheels of their prefab; the bike and the truck have theirs on the ground. Axes: see
scripts/mesh_shapes.py.
"""
import os
import sys

sys.dont_write_bytecode = True  # run from the test suite too: no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mesh_shapes import Part, arch, arch_band, extrude, glb, pane  # noqa: E402

# Colours as the eye sees them (sRGB, like "#rrggbb"); glTF stores them linear.
PAINT = {"paint": (1.0, 1.0, 1.0, 1.0)}
TRIM = {
    "glass": (0.12, 0.17, 0.24, 1.0),
    "trim": (0.16, 0.16, 0.17, 1.0),
    "chrome": (0.74, 0.76, 0.79, 1.0),
    "headlight": (1.0, 0.96, 0.78, 1.0),
    "taillight": (0.75, 0.06, 0.05, 1.0),
    "indicator": (0.98, 0.55, 0.08, 1.0),
    "grille": (0.08, 0.08, 0.09, 1.0),
    "decal": (0.96, 0.96, 0.94, 1.0),
}


def new_parts():
    return {name: Part() for name in list(PAINT) + list(TRIM)}


# ---- cars: a side outline extruded across the width, a cabin on top ---------------------


class Car:
    """The shape every car shares; each car below fills in its numbers.

    The lower body is a side outline (z along the car, y up) that runs along the bottom with
    an arch over each wheel, then up the nose, back along the `deck` (bonnet, the cabin's
    foot, boot or bed) and down the tail. The cabin is a four-sided frustum standing on the
    belt line: `base` and `roof` are its z ranges, the half widths its x extents.
    Windows are (u0, u1, v0, v1) on a cabin face: u across it (on a side from the back to the
    front), v from the belt up.
    """

    def __init__(self, **values):
        self.width = 1.8
        self.sill = 0.14
        self.wheel_y = 0.15
        self.arch = 0.44
        self.front_windows = [(0.06, 0.94, 0.1, 0.9)]
        self.rear_windows = [(0.1, 0.9, 0.12, 0.86)]
        self.side_windows = [(0.06, 0.48), (0.52, 0.94)]
        self.side_v = (0.12, 0.86)
        self.__dict__.update(values)

    @property
    def half(self):
        return self.width / 2

    def profile(self):
        rear_wheel, front_wheel = self.wheels
        r, y, sill = self.arch, self.wheel_y, self.sill
        pts = [(self.rear + 0.08, sill), (rear_wheel - r - 0.02, sill)]
        pts += arch(rear_wheel, r, y, 8)
        pts += [(rear_wheel + r + 0.02, 0.0), (front_wheel - r - 0.02, 0.0)]
        pts += arch(front_wheel, r, y, 8)
        pts += [(front_wheel + r + 0.02, sill), (self.front - 0.08, sill)]
        return pts + self.nose + self.deck + self.tail

    def cabin_corners(self):
        zb0, zb1 = self.base
        zr0, zr1 = self.roof
        wb, wr = self.half_base, self.half_roof
        y0, y1 = self.belt - 0.01, self.roof_y
        return [(-wb, y0, zb0), (wb, y0, zb0), (wb, y0, zb1), (-wb, y0, zb1),
                (-wr, y1, zr0), (wr, y1, zr0), (wr, y1, zr1), (-wr, y1, zr1)]

    def cabin_faces(self):
        """Each face's corners (bottom-left, bottom-right, top-right, top-left) and outward."""
        c = self.cabin_corners()
        return {
            "front": ([c[3], c[2], c[6], c[7]], (0, 0.4, 1)),
            "rear": ([c[0], c[1], c[5], c[4]], (0, 0.4, -1)),
            "left": ([c[1], c[2], c[6], c[5]], (1, 0.2, 0)),
            "right": ([c[0], c[3], c[7], c[4]], (-1, 0.2, 0)),
        }

    def build(self):
        parts = new_parts()
        paint, glass = parts["paint"], parts["glass"]
        extrude(paint, self.profile(), self.half)
        c = self.cabin_corners()
        paint.hull(c, [[4, 5, 6, 7], [0, 1, 5, 4], [3, 2, 6, 7], [0, 3, 7, 4], [1, 2, 6, 5]])
        faces = self.cabin_faces()
        for u0, u1, v0, v1 in self.front_windows:
            pane(glass, *faces["front"], u0, u1, v0, v1)
        for u0, u1, v0, v1 in self.rear_windows:
            pane(glass, *faces["rear"], u0, u1, v0, v1)
        v0, v1 = self.side_v
        for u0, u1 in self.side_windows:
            pane(glass, *faces["left"], u0, u1, v0, v1)
            pane(glass, *faces["right"], u0, u1, v0, v1)
        self.skirts(parts["trim"])
        self.mirrors(paint)
        self.details(parts)
        return parts

    def skirts(self, trim):
        rear_wheel, front_wheel = self.wheels
        x = self.half
        trim.boxes((x - 0.02, 0.0, rear_wheel + self.arch + 0.04),
                   (x + 0.02, 0.12, front_wheel - self.arch - 0.04))

    def mirrors(self, paint):
        z = self.base[1] - 0.12
        y = self.belt + 0.04
        paint.boxes((self.half_base - 0.02, y, z - 0.08), (self.half_base + 0.16, y + 0.12, z))

    def deck_y(self, z):
        """Height of the lower body's top at z, over the nose, deck and tail."""
        line = self.nose + self.deck + self.tail
        heights = [ya + (yb - ya) * (z - za) / (zb - za)
                   for (za, ya), (zb, yb) in zip(line, line[1:])
                   if za != zb and min(za, zb) <= z <= max(za, zb)]
        return max(heights)

    def stripe(self, part, z0, z1, x0, x1, lift=0.006):
        """A flat band on the top of the lower body from z0 to z1 (z0 > z1), both sides."""
        for a, b in ((x0, x1), (-x1, -x0)):
            corners = [(a, self.deck_y(z0) + lift, z0), (b, self.deck_y(z0) + lift, z0),
                       (b, self.deck_y(z1) + lift, z1), (a, self.deck_y(z1) + lift, z1)]
            part.face(corners, (0, 1, 0))

    def details(self, parts):
        pass


class Hatchback(Car):
    """JET: short bonnet, long roof, an upright tailgate, five doors."""

    def __init__(self):
        super().__init__(
            width=1.78, front=1.95, rear=-1.95, wheels=(-1.35, 1.35),
            nose=[(1.95, 0.30), (1.95, 0.56), (1.74, 0.72)],
            deck=[(0.95, 0.80)],
            tail=[(-1.86, 0.84), (-1.95, 0.62), (-1.95, 0.30)],
            belt=0.80, base=(-1.84, 0.95), roof=(-1.76, -0.10), roof_y=1.48,
            half_base=0.84, half_roof=0.72,
            side_windows=[(0.04, 0.22), (0.26, 0.56), (0.60, 0.93)],
            rear_windows=[(0.1, 0.9, 0.18, 0.86)])

    def details(self, p):
        trim = p["trim"]
        # A roof spoiler over the tailgate.
        p["paint"].prism([(-1.56, 1.475), (-1.76, 1.475), (-1.87, 1.50), (-1.62, 1.525)],
                         -0.70, 0.70)
        trim.box((-0.90, 0.14, 1.90), (0.90, 0.36, 2.04))
        trim.box((-0.90, 0.14, -2.04), (0.90, 0.36, -1.90))
        p["grille"].box((-0.45, 0.40, 1.94), (0.45, 0.52, 1.97))
        p["headlight"].boxes((0.50, 0.42, 1.93), (0.82, 0.56, 1.97))
        p["indicator"].boxes((0.82, 0.42, 1.90), (0.88, 0.52, 1.97))
        p["taillight"].boxes((0.60, 0.42, -1.975), (0.86, 0.60, -1.94))
        trim.boxes((0.885, 0.36, -1.0), (0.905, 0.42, 1.0))  # door rubbing strip
        p["decal"].box((-0.25, 0.20, 2.04), (0.25, 0.30, 2.05))  # number plates
        p["decal"].box((-0.25, 0.38, -1.965), (0.25, 0.50, -1.95))


class Muscle(Car):
    """EAGLE: long bonnet with a scoop, fastback, chrome and twin stripes, two doors."""

    def __init__(self):
        super().__init__(
            width=1.94, front=2.35, rear=-2.35, wheels=(-1.45, 1.45), arch=0.47,
            wheel_y=0.19, sill=0.16,
            nose=[(2.35, 0.32), (2.35, 0.62), (2.22, 0.70)],
            deck=[(0.55, 0.78)],
            tail=[(-1.55, 0.80), (-2.25, 0.84), (-2.35, 0.80), (-2.35, 0.34)],
            belt=0.78, base=(-1.50, 0.50), roof=(-0.78, -0.12), roof_y=1.26,
            half_base=0.88, half_roof=0.70,
            side_windows=[(0.08, 0.34), (0.38, 0.92)],
            rear_windows=[(0.1, 0.9, 0.1, 0.86)])

    def details(self, p):
        paint, trim, chrome = p["paint"], p["trim"], p["chrome"]
        paint.prism([(1.75, 0.715), (1.0, 0.745), (1.0, 0.86), (1.6, 0.80)], -0.30, 0.30)
        p["grille"].box((-0.26, 0.77, 0.985), (0.26, 0.85, 0.999))  # the scoop's mouth
        # Twin stripes over bonnet, roof and boot lid.
        self.stripe(p["decal"], 2.21, 0.56, 0.34, 0.46)
        self.stripe(p["decal"], -1.56, -2.24, 0.34, 0.46)
        for a, b in ((0.34, 0.46), (-0.46, -0.34)):
            p["decal"].face([(a, 1.266, -0.14), (b, 1.266, -0.14), (b, 1.266, -0.76),
                             (a, 1.266, -0.76)], (0, 1, 0))
        chrome.box((-0.98, 0.20, 2.30), (0.98, 0.36, 2.42))
        chrome.box((-0.98, 0.20, -2.42), (0.98, 0.36, -2.30))
        p["grille"].box((-0.84, 0.40, 2.33), (0.84, 0.60, 2.36))
        chrome.box((-0.84, 0.49, 2.355), (0.84, 0.51, 2.37))
        for x in (0.50, 0.70, -0.50, -0.70):
            p["headlight"].cylinder_z((x, 0.50), 0.08, 2.35, 2.375)
        p["taillight"].box((-0.86, 0.56, -2.37), (0.86, 0.70, -2.34))
        chrome.box((-0.12, 0.56, -2.375), (0.12, 0.70, -2.37))
        for x in (0.55, -0.55):
            chrome.cylinder_z((x, 0.18), 0.05, -2.48, -2.30)
        chrome.boxes((0.965, 0.30, -0.95), (0.985, 0.33, 0.95))  # side trim
        trim.boxes((0.96, 0.45, -1.05), (0.985, 0.6, -0.85))  # vent ahead of the rear wheel
        p["decal"].box((-0.25, 0.22, 2.42), (0.25, 0.32, 2.43))


class Rally(Car):
    """HUNTER: a three-door on the hatchback's wheels, flared arches, a wing, a light pod."""

    def __init__(self):
        super().__init__(
            width=1.82, front=2.0, rear=-2.0, wheels=(-1.35, 1.35), arch=0.45, sill=0.13,
            nose=[(2.0, 0.28), (2.0, 0.52), (1.80, 0.70)],
            deck=[(0.85, 0.80)],
            tail=[(-1.70, 0.84), (-2.0, 0.66), (-2.0, 0.28)],
            belt=0.80, base=(-1.68, 0.86), roof=(-1.30, -0.08), roof_y=1.38,
            half_base=0.84, half_roof=0.68,
            side_windows=[(0.05, 0.34), (0.38, 0.93)],
            rear_windows=[(0.1, 0.9, 0.12, 0.86)])

    def details(self, p):
        paint, trim = p["paint"], p["trim"]
        # Wing on two stays, with end plates.
        trim.boxes((0.50, 0.74, -1.87), (0.58, 1.33, -1.79))
        paint.prism([(-1.70, 1.32), (-2.05, 1.30), (-2.08, 1.37), (-1.74, 1.37)], -0.90, 0.90)
        trim.boxes((0.90, 1.22, -2.12), (0.94, 1.44, -1.66))
        # Roof vent, open to the front.
        paint.prism([(-0.15, 1.375), (-0.60, 1.375), (-0.60, 1.47), (-0.22, 1.465)], -0.22, 0.22)
        p["grille"].box((-0.18, 1.385, -0.215), (0.18, 1.455, -0.205))
        # Light pod on the bonnet.
        y = self.deck_y(1.53)
        trim.box((-0.64, y - 0.01, 1.48), (0.64, y + 0.17, 1.58))
        for x in (0.15, 0.45, -0.15, -0.45):
            p["headlight"].box((x - 0.11, y + 0.02, 1.58), (x + 0.11, y + 0.14, 1.595))
        for wheel in self.wheels:
            arch_band(trim, wheel, self.arch, self.wheel_y, 0.86, 0.97, 0.07)
            arch_band(trim, wheel, self.arch, self.wheel_y, -0.97, -0.86, 0.07)
            trim.boxes((0.70, 0.0, wheel - self.arch - 0.05), (0.92, 0.24, wheel - self.arch - 0.03))
        trim.box((-0.92, 0.12, 1.94), (0.92, 0.34, 2.06))
        trim.box((-0.92, 0.12, -2.06), (0.92, 0.34, -1.94))
        p["chrome"].box((-0.60, 0.02, 1.60), (0.60, 0.12, 2.02))  # skid plate
        p["grille"].box((-0.5, 0.38, 1.99), (0.5, 0.50, 2.01))
        p["headlight"].boxes((0.56, 0.40, 1.97), (0.84, 0.52, 2.02))
        p["taillight"].boxes((0.60, 0.44, -2.02), (0.86, 0.60, -1.98))
        self.door_number(p, 0.915)

    def door_number(self, p, x):
        """A white plate on each door with an 11 on it."""
        p["decal"].boxes((x - 0.002, 0.34, -0.48), (x + 0.004, 0.70, 0.10))
        for z in (-0.28, -0.12):
            p["grille"].boxes((x + 0.004, 0.40, z), (x + 0.008, 0.64, z + 0.05))


class Coupe(Car):
    """RACER-X: a low wedge with a short tail and a lip spoiler."""

    def __init__(self):
        super().__init__(
            width=1.92, front=2.2, rear=-2.2, wheels=(-1.35, 1.42), sill=0.12,
            nose=[(2.2, 0.24), (2.2, 0.40), (1.95, 0.52)],
            deck=[(0.45, 0.72)],
            tail=[(-1.25, 0.74), (-2.1, 0.82), (-2.2, 0.78), (-2.2, 0.30)],
            belt=0.72, base=(-1.25, 0.52), roof=(-0.75, -0.15), roof_y=1.12,
            half_base=0.86, half_roof=0.64,
            front_windows=[(0.05, 0.95, 0.08, 0.92)],
            rear_windows=[(0.12, 0.88, 0.15, 0.85)],
            side_windows=[(0.08, 0.90)])

    def details(self, p):
        trim = p["trim"]
        p["paint"].prism([(-2.0, 0.815), (-2.22, 0.815), (-2.24, 0.88), (-2.02, 0.86)],
                         -0.90, 0.90)
        trim.boxes((0.955, 0.34, -0.98), (0.965, 0.60, -0.60))  # side intakes
        trim.box((-0.96, 0.10, 2.12), (0.96, 0.24, 2.24))
        trim.box((-0.96, 0.10, -2.24), (0.96, 0.30, -2.12))
        p["grille"].box((-0.60, 0.14, 2.235), (0.60, 0.22, 2.245))
        p["headlight"].boxes((0.50, 0.36, 2.12), (0.88, 0.44, 2.205))
        p["taillight"].box((-0.88, 0.62, -2.215), (0.88, 0.70, -2.19))
        p["chrome"].boxes((0.30, 0.14, -2.30), (0.46, 0.22, -2.20))  # exhausts


class Pickup(Car):
    """TRUCK: a crew cab on tall wheels, a covered bed and a roll bar."""

    def __init__(self):
        super().__init__(
            width=1.96, front=2.6, rear=-2.6, wheels=(-1.65, 1.60), arch=0.52, wheel_y=0.30,
            sill=0.30,
            nose=[(2.6, 0.42), (2.6, 0.90), (2.40, 1.04)],
            deck=[(1.0, 1.10), (-2.55, 1.10)],
            tail=[(-2.6, 1.06), (-2.6, 0.42)],
            belt=1.10, base=(-0.60, 1.0), roof=(-0.55, 0.32), roof_y=1.86,
            half_base=0.94, half_roof=0.84,
            side_windows=[(0.06, 0.44), (0.50, 0.92)],
            rear_windows=[(0.1, 0.9, 0.25, 0.85)])

    def details(self, p):
        trim, chrome = p["trim"], p["chrome"]
        trim.box((-0.86, 1.10, -2.50), (0.86, 1.118, -0.66))  # bed cover
        trim.boxes((0.78, 1.10, -0.76), (0.86, 1.62, -0.68))
        trim.box((-0.86, 1.54, -0.76), (0.86, 1.62, -0.68))
        for wheel in self.wheels:
            arch_band(trim, wheel, self.arch, self.wheel_y, 0.92, 1.0, 0.06)
            arch_band(trim, wheel, self.arch, self.wheel_y, -1.0, -0.92, 0.06)
        trim.boxes((0.98, 0.26, -0.55), (1.06, 0.32, 1.0))  # side steps
        chrome.box((-1.0, 0.30, 2.55), (1.0, 0.55, 2.72))
        chrome.box((-1.0, 0.30, -2.70), (1.0, 0.50, -2.55))
        chrome.box((-0.70, 0.60, 2.59), (0.70, 0.92, 2.62))
        p["grille"].box((-0.64, 0.64, 2.62), (0.64, 0.88, 2.625))
        p["headlight"].boxes((0.72, 0.70, 2.58), (0.94, 0.90, 2.62))
        p["taillight"].boxes((0.80, 0.60, -2.62), (0.98, 1.00, -2.595))
        p["decal"].box((-0.25, 0.34, 2.72), (0.25, 0.46, 2.73))


class Sedan(Car):
    """Traffic: the plain three-box car, with the traffic prefab's wheels."""

    def __init__(self):
        super().__init__(
            width=1.8, front=2.0, rear=-2.0, wheels=(-1.30, 1.30),
            nose=[(2.0, 0.30), (2.0, 0.55), (1.78, 0.72)],
            deck=[(1.2, 0.78), (-1.5, 0.80)],
            tail=[(-1.88, 0.78), (-2.0, 0.62), (-2.0, 0.30)],
            belt=0.78, base=(-1.35, 0.72), roof=(-1.0, 0.05), roof_y=1.38,
            half_base=0.82, half_roof=0.68)

    def details(self, p):
        trim = p["trim"]
        trim.box((-0.92, 0.14, 1.94), (0.92, 0.34, 2.06))
        trim.box((-0.92, 0.14, -2.06), (0.92, 0.34, -1.94))
        p["grille"].box((-0.5, 0.38, 1.99), (0.5, 0.52, 2.01))
        p["headlight"].boxes((0.42, 0.42, 1.96), (0.82, 0.54, 2.02))
        p["taillight"].boxes((0.42, 0.50, -2.02), (0.82, 0.62, -1.98))
        p["chrome"].boxes((0.895, 0.40, -1.2), (0.91, 0.43, 1.2))


class Van(Car):
    """Traffic: a tall delivery van, windows only in the cab and the back doors."""

    def __init__(self):
        super().__init__(
            width=1.9, front=2.3, rear=-2.3, wheels=(-1.50, 1.50), arch=0.46, wheel_y=0.17,
            sill=0.16,
            nose=[(2.3, 0.32), (2.3, 0.64), (2.05, 0.92)],
            deck=[(1.55, 1.02)],
            tail=[(-2.3, 1.02), (-2.3, 0.32)],
            belt=1.02, base=(-2.28, 1.55), roof=(-2.24, 0.85), roof_y=2.05,
            half_base=0.93, half_roof=0.86,
            side_windows=[(0.80, 0.96)], side_v=(0.10, 0.80),
            rear_windows=[(0.08, 0.46, 0.35, 0.85), (0.54, 0.92, 0.35, 0.85)])

    def details(self, p):
        trim = p["trim"]
        trim.box((-0.97, 0.16, 2.24), (0.97, 0.38, 2.36))
        trim.box((-0.97, 0.16, -2.36), (0.97, 0.38, -2.24))
        p["grille"].box((-0.55, 0.42, 2.29), (0.55, 0.60, 2.31))
        p["headlight"].boxes((0.58, 0.44, 2.27), (0.86, 0.60, 2.32))
        p["taillight"].boxes((0.78, 0.45, -2.32), (0.92, 0.95, -2.29))
        trim.box((-0.01, 0.34, -2.312), (0.01, 2.0, -2.30))  # the back doors' gap
        trim.boxes((0.945, 0.5, -0.15), (0.965, 1.9, -0.12))  # the sliding door's edge
        trim.boxes((0.945, 0.50, -0.98), (0.965, 0.56, 0.98))  # rubbing strip


# ---- the two that are not cars ----------------------------------------------------------


def bike():
    """F1-BIKE: a sport bike; its wheels (0.33 m, 0.75 m ahead of and behind the middle) are
    the prefab's. Origin on the ground."""
    p = new_parts()
    paint, trim, chrome = p["paint"], p["trim"], p["chrome"]
    # Fairing over the engine and up to the screen, tank, and tail under the seat.
    paint.prism([(0.60, 0.50), (0.30, 0.36), (0.10, 0.60), (0.34, 1.08), (0.60, 1.00),
                 (0.70, 0.80)], -0.21, 0.21)
    paint.prism([(0.34, 0.80), (-0.12, 0.80), (-0.22, 0.98), (0.04, 1.08), (0.30, 1.04)],
                -0.18, 0.18)
    paint.prism([(-0.30, 0.84), (-0.86, 0.94), (-0.92, 1.02), (-0.36, 0.97)], -0.12, 0.12)
    arch_band(paint, 0.75, 0.37, 0.33, -0.07, 0.07, 0.04, points=6)  # front mudguard
    p["glass"].prism([(0.60, 1.00), (0.36, 1.08), (0.30, 1.20), (0.40, 1.18)], -0.16, 0.16)
    trim.box((-0.15, 0.96, -0.58), (0.15, 1.02, -0.14))  # seat
    trim.box((-0.19, 0.26, -0.26), (0.19, 0.72, 0.28))  # engine
    trim.boxes((0.09, 0.28, -0.76), (0.13, 0.36, -0.10))  # swing arm
    trim.box((-0.38, 1.04, 0.40), (0.38, 1.08, 0.46))  # handlebar
    chrome.cylinder_z((0.16, 0.34), 0.05, -0.82, -0.20)  # exhaust
    for x in (0.09, -0.13):
        chrome.block([(x, 0.30, 0.73), (x + 0.04, 0.30, 0.73), (x + 0.04, 0.30, 0.79),
                      (x, 0.30, 0.79), (x, 1.02, 0.46), (x + 0.04, 1.02, 0.46),
                      (x + 0.04, 1.02, 0.52), (x, 1.02, 0.52)])  # forks
    p["headlight"].box((-0.09, 0.80, 0.69), (0.09, 0.92, 0.72))
    p["taillight"].box((-0.06, 0.95, -0.93), (0.06, 1.00, -0.90))
    p["decal"].boxes((0.21, 0.62, 0.25), (0.215, 0.78, 0.50))  # fairing number plates
    return p


def truck():
    """The garage's cab-over truck on six wheels (0.55 m, at 2.5 m ahead of the middle and 0.6
    and 2.4 m behind it). Origin on the ground. Cab and box are painted apart."""
    cab, box = new_parts(), new_parts()
    trim = new_parts()
    cab["paint"].prism([(3.45, 1.05), (1.55, 1.05), (1.55, 3.05), (3.25, 3.05), (3.45, 2.70)],
                       -1.15, 1.15)
    cab["paint"].prism([(2.60, 3.05), (1.60, 3.05), (1.60, 3.50), (2.05, 3.50)], -1.05, 1.05)
    box["paint"].box((-1.20, 1.15, -3.60), (1.20, 3.55, 1.40))
    t, chrome = trim["trim"], trim["chrome"]
    t.boxes((0.45, 0.70, -3.60), (0.60, 0.98, 3.30))  # chassis rails
    t.box((-1.20, 0.55, 3.35), (1.20, 1.05, 3.60))  # bumper
    trim["grille"].box((-0.80, 1.20, 3.44), (0.80, 2.00, 3.47))
    trim["headlight"].boxes((0.78, 0.72, 3.60), (1.10, 0.92, 3.62))
    trim["indicator"].boxes((0.50, 0.72, 3.60), (0.74, 0.82, 3.62))
    trim["glass"].box((-1.06, 2.05, 3.45), (1.06, 2.65, 3.465))
    trim["glass"].boxes((1.15, 2.00, 2.40), (1.165, 2.70, 3.30))
    t.boxes((1.15, 2.40, 3.30), (1.40, 2.46, 3.36))  # mirror arms
    t.boxes((1.34, 2.10, 3.28), (1.40, 2.70, 3.40))  # mirrors
    for wheel in (2.5, -0.6, -2.4):
        arch_band(t, wheel, 0.60, 0.55, 0.95, 1.25, 0.08, points=6)
        arch_band(t, wheel, 0.60, 0.55, -1.25, -0.95, 0.08, points=6)
    chrome.cylinder_z((0.98, 0.80), 0.22, 0.30, 1.20)  # fuel tank
    for z in (-2.8, -1.8, -0.8, 0.2, 1.0):
        chrome.boxes((1.20, 1.15, z - 0.03), (1.215, 3.55, z + 0.03))  # box ribs
    t.box((-0.012, 1.15, -3.615), (0.012, 3.55, -3.60))  # rear doors' gap
    chrome.boxes((0.30, 2.10, -3.62), (0.34, 2.60, -3.60))  # door handles
    trim["taillight"].boxes((0.80, 1.20, -3.63), (1.12, 1.40, -3.60))
    t.box((-1.20, 0.90, -3.62), (1.20, 1.10, -3.45))  # rear under-run bar
    return cab, box, trim


# ---- writing ----------------------------------------------------------------------------


def split(parts):
    """The paint into one model, everything else into its trim."""
    return ({"paint": parts["paint"]},
            {name: part for name, part in parts.items() if name != "paint"})


def models():
    """File name -> (node name, parts, colours), in a fixed order."""
    out = {}
    cars = [("car_body", Hatchback()), ("muscle_body", Muscle()), ("rally_body", Rally()),
            ("coupe_body", Coupe()), ("pickup_body", Pickup()), ("sedan_body", Sedan()),
            ("van_body", Van())]
    for name, car in cars:
        paint, trim = split(car.build())
        out[name + ".glb"] = (name, paint, PAINT)
        out[name + "_trim.glb"] = (name + "_trim", trim, TRIM)
    paint, trim = split(bike())
    out["bike_body.glb"] = ("bike_body", paint, PAINT)
    out["bike_body_trim.glb"] = ("bike_body_trim", trim, TRIM)
    cab, box, trim = truck()
    out["truck_cab.glb"] = ("truck_cab", split(cab)[0], PAINT)
    out["truck_box.glb"] = ("truck_box", split(box)[0], PAINT)
    out["truck_trim.glb"] = ("truck_trim", split(trim)[1], TRIM)
    return out


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, "content", "meshes")
    check = False
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--check":
            check = True
        elif arg == "--out" and args:
            out_dir = args.pop(0)
        else:
            sys.exit("usage: make_car_body.py [--check] [--out DIR]")
    built = {name: glb(parts, colours, node) for name, (node, parts, colours) in
             models().items()}
    if check:
        stale = []
        for name, data in built.items():
            path = os.path.join(out_dir, name)
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
        for path in stale:
            print(f"{path}: not what scripts/make_car_body.py makes; run it and commit")
        return 1 if stale else 0
    os.makedirs(out_dir, exist_ok=True)
    for name, data in built.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print(f"wrote {os.path.join(out_dir, name)} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
