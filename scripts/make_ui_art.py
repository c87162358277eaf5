#!/usr/bin/env python3
"""Writes the game's interface art into content/ui/: the nine-slice panels and buttons, the
round driving-button faces, the speedometer's dial and needle, and the icons.

Regenerate after editing this script (Python 3, standard library only):
    python3 scripts/make_ui_art.py
The .png files it writes are content and are committed; the script is their source, and the
same script always writes the same bytes.

The menus stand on a backdrop (a night-blue gradient crossed by faint speed stripes, stretched
over the screen) with their content on panel cards; round dots make colour swatches and the
store's level lights.

Every shape is a signed distance (pixels, negative inside) and a pixel's cover is its distance
clamped to half a pixel either way, so edges are smooth at one sample a pixel. Icons are white
on clear so that an Image's colour tints them; the coin and the chance carry their own colours.
The palette below is the one the scenes use for texts and tints.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ui")

# The palette (r, g, b): the scenes use the same values as "#RRGGBB".
NAVY = (0x1B, 0x2A, 0x4A)        # panel body
NAVY_RIM = (0x5B, 0x7F, 0xB8)    # panel rim
INK = (0x0B, 0x12, 0x20)         # HUD plates, dim
ORANGE = (0xFF, 0xA6, 0x2B)      # main buttons
ORANGE_LOW = (0xE0, 0x6C, 0x00)
ORANGE_LIP = (0x8A, 0x42, 0x00)
BLUE = (0x4D, 0x96, 0xFF)        # second buttons
BLUE_LOW = (0x23, 0x5F, 0xC8)
BLUE_LIP = (0x16, 0x34, 0x78)
GREY = (0x8A, 0x90, 0x99)        # disabled buttons
GREY_LOW = (0x62, 0x67, 0x70)
GREY_LIP = (0x3A, 0x3E, 0x45)
GOLD = (0xFF, 0xD1, 0x66)
GOLD_DEEP = (0xC8, 0x8A, 0x12)
RED = (0xE6, 0x39, 0x46)
WHITE = (0xFF, 0xFF, 0xFF)
SKY_TOP = (0x2A, 0x4A, 0x7E)     # menu backdrop, top
SKY_LOW = (0x0B, 0x12, 0x20)     # menu backdrop, bottom


# ---- distances ------------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius
    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            vx, vy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(x - x0 - vx * t, y - y0 - vy * t))
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width / 2


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def arc(cx, cy, r, width, start, end):
    """Clockwise from `start` to `end`, degrees from up, on a y-down image."""
    def d(x, y):
        a = math.degrees(math.atan2(x - cx, cy - y)) % 360
        lo, hi = start % 360, (start + (end - start) % 360)
        if lo <= a <= hi or lo <= a + 360 <= hi:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = [(cx + r * math.sin(math.radians(t)), cy - r * math.cos(math.radians(t)))
                for t in (start, end)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2
    return d


# ---- images ---------------------------------------------------------------------------------

def render(size, layers):
    """Layers bottom to top: (distance, colour or function of y giving one, alpha)."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for shape, colour, alpha in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x, y))) * alpha
                if cover <= 0:
                    continue
                c = colour(y) if callable(colour) else colour
                out = cover + a * (1 - cover)
                r = (c[0] * cover + r * a * (1 - cover)) / out
                g = (c[1] * cover + g * a * (1 - cover)) / out
                b = (c[2] * cover + b * a * (1 - cover)) / out
                a = out
            row += bytes((round(r), round(g), round(b), round(a * 255)))
        rows.append(bytes(row))
    return size, rows


def write_png(name, image):
    size, rows = image
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def blend(top, low, y0, y1):
    def colour(y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, low))
    return colour


# Nine-slice art is 96 pixels square with corners of 32 (a third of a side: sliceUv 0.333).
def panel():
    return render(96, [(box(2, 4, 94, 94, 28), INK, 0.45),  # a soft drop below
                       (box(2, 2, 94, 92, 28), NAVY_RIM, 1.0),
                       (box(6, 6, 90, 88, 24), NAVY, 0.97)])


def button(top, low, lip, pressed=False):
    drop = 4 if pressed else 0
    layers = [(box(2, 8, 94, 94, 26), lip, 1.0)] if not pressed else []
    layers += [(box(2, 2 + drop, 94, 88 + drop, 26), blend(top, low, 2, 88), 1.0),
               (box(10, 8 + drop, 86, 30 + drop, 12), WHITE, 0.0 if pressed else 0.22)]
    return render(96, layers)


def plate():
    return render(64, [(box(1, 1, 63, 63, 22), INK, 0.62)])


def round_face(pressed):
    fill = (WHITE, 0.42) if pressed else (INK, 0.5)
    return render(128, [(circle(64, 64, 60), fill[0], fill[1]),
                        (ring(64, 64, 58, 5), WHITE, 0.85)])


# The speedometer: 0 at 126 degrees left of up, 4 degrees per metre a second (the needle's
# own rate), ticks each 20 km/h to 220.
DIAL_ZERO = -126.0


def dial_angle(kmh):
    return DIAL_ZERO + kmh / 3.6 * 4.0


def dial():
    c, size = 128, 256
    layers = [(circle(c, c, 124), INK, 0.62), (ring(c, c, 118, 4), WHITE, 0.7),
              (arc(c, c, 104, 10, dial_angle(160), dial_angle(220)), RED, 0.85)]
    for kmh in range(0, 221, 20):
        a = math.radians(dial_angle(kmh))
        inner = 90 if kmh % 40 == 0 else 98
        s, k = math.sin(a), -math.cos(a)
        layers.append((segment(c + s * inner, c + k * inner, c + s * 112, c + k * 112,
                               6 if kmh % 40 == 0 else 3), WHITE, 1.0))
    return render(size, layers)


def needle():
    c = 128
    a = math.radians(DIAL_ZERO)
    s, k = math.sin(a), -math.cos(a)
    tip = (c + s * 100, c + k * 100)
    side = (k * 7, -s * 7)
    shape = polygon([tip, (c + side[0], c + side[1]), (c - s * 18, c - k * 18),
                     (c - side[0], c - side[1])])
    return render(256, [(shape, RED, 1.0), (circle(c, c, 13), WHITE, 1.0),
                        (circle(c, c, 6), INK, 1.0)])


def backdrop():
    """Stretched over the whole screen, so only soft shapes: a gradient, a glow near the top and
    diagonal stripes too faint to show their stretch."""
    size = 256

    def stripes(x, y):
        # Bands of 18 pixels every 64, leaning right; distance to the nearest band's edge.
        u = (x + y * 0.6) % 64
        return (abs(u - 32) - 9) / 3

    def glow(x, y):  # a distance spread over 90 pixels gives a soft edge
        return (math.hypot(x - size * 0.5, (y + 40) * 1.4) - 110) / 90
    return render(size, [(box(-8, -8, size + 8, size + 8), blend(SKY_TOP, SKY_LOW, 0, size), 1.0),
                         (glow, NAVY_RIM, 0.3),
                         (stripes, WHITE, 0.03)])


def dot():
    return render(64, [(circle(32, 32, 29), WHITE, 1.0)])


def swatch():
    """A colour swatch: a white rim round a disc that the Image's colour tints with the rim."""
    return render(96, [(circle(48, 48, 45), INK, 0.55), (circle(48, 48, 42), WHITE, 1.0),
                       (ring(48, 48, 34, 3), INK, 0.35)])


# ---- icons: 128 pixels, drawn inside 12..116 ------------------------------------------------

def icon(shape, colour=WHITE):
    return render(128, [(shape, colour, 1.0)])


def coin():
    return render(128, [(circle(64, 64, 56), GOLD_DEEP, 1.0), (circle(64, 64, 47), GOLD, 1.0),
                        (ring(64, 64, 30, 7), GOLD_DEEP, 1.0), (box(59, 44, 69, 84, 3), GOLD_DEEP, 1.0)])


def chance():
    heart = union(circle(44, 48, 28), circle(84, 48, 28),
                  polygon([(19, 60), (109, 60), (64, 110)]))
    return render(128, [(heart, RED, 1.0), (circle(44, 42, 9), WHITE, 0.35)])


def clock():
    return icon(union(ring(64, 64, 48, 11), segment(64, 64, 64, 32, 10),
                      segment(64, 64, 88, 72, 10)))


def pause():
    return icon(union(box(34, 24, 56, 104, 6), box(72, 24, 94, 104, 6)))


def nitro():
    flame = union(circle(64, 84, 30), polygon([(35, 78), (93, 78), (70, 12), (62, 40), (48, 30)]))
    return icon(cut(flame, union(circle(64, 90, 13), polygon([(52, 88), (76, 88), (64, 56)]))))


def camera():
    body = union(box(14, 38, 114, 106, 14), box(42, 24, 86, 44, 6))
    return icon(union(cut(body, circle(64, 72, 27)), circle(64, 72, 16)))


def reset():
    head = polygon([(100, 20), (104, 64), (64, 48)])
    return icon(union(arc(64, 68, 40, 12, 60, 360), head))


def lock():
    shackle = cut(arc(64, 52, 26, 11, -90, 90), box(0, 52, 128, 128))
    body = cut(box(24, 56, 104, 114, 12), union(circle(64, 80, 9), box(60, 80, 68, 98, 2)))
    return icon(union(shackle, body))


def back():
    return icon(union(polygon([(14, 64), (58, 22), (58, 106)]), box(50, 50, 112, 78, 6)))


def chevron(pointing_right):
    sign = 1 if pointing_right else -1
    tip = (64 + sign * 26, 64)
    return icon(union(segment(64 - sign * 18, 22, *tip, 18), segment(*tip, 64 - sign * 18, 106, 18)))


def main():
    os.makedirs(OUT, exist_ok=True)
    art = {
        "backdrop.png": backdrop(),
        "dot.png": dot(),
        "swatch.png": swatch(),
        "panel.png": panel(),
        "button.png": button(ORANGE, ORANGE_LOW, ORANGE_LIP),
        "button_pressed.png": button(ORANGE_LOW, ORANGE_LIP, ORANGE_LIP, pressed=True),
        "button_blue.png": button(BLUE, BLUE_LOW, BLUE_LIP),
        "button_blue_pressed.png": button(BLUE_LOW, BLUE_LIP, BLUE_LIP, pressed=True),
        "button_disabled.png": button(GREY, GREY_LOW, GREY_LIP),
        "plate.png": plate(),
        "round.png": round_face(False),
        "round_pressed.png": round_face(True),
        "dial.png": dial(),
        "needle.png": needle(),
        "icon_coin.png": coin(),
        "icon_chance.png": chance(),
        "icon_clock.png": clock(),
        "icon_pause.png": pause(),
        "icon_nitro.png": nitro(),
        "icon_camera.png": camera(),
        "icon_reset.png": reset(),
        "icon_lock.png": lock(),
        "icon_back.png": back(),
        "icon_left.png": chevron(False),
        "icon_right.png": chevron(True),
    }
    for name, image in sorted(art.items()):
        write_png(name, image)


if __name__ == "__main__":
    main()
