#!/usr/bin/env python3
"""Writes the world's surface textures into content/textures/: asphalt, grass, dirt, sand,
snow, concrete, rock, and the clouds of the sky.

Regenerate after editing this script (Python 3, standard library only):
    python3 scripts/make_textures.py
The .png files it writes are content and are committed; the script is their source. The same
script always writes the same bytes (fixed seeds, no clock).

Each texture tiles: the noise is made on a lattice that wraps at the image's edge. Ground
textures are kept light and close to grey, because the level's colours tint them through the
mesh's vertex colours: the texture gives the grain, the level gives the hue.
"""
import math
import os
import struct
import zlib

SIZE = 256
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def hash2(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


class Noise:
    """Value noise on a lattice of `cells` a side that wraps, smoothed with a quintic."""

    def __init__(self, cells, seed):
        self.cells = cells
        self.grid = [[hash2(x, y, seed) for x in range(cells)] for y in range(cells)]

    def at(self, u, v):
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10)
        sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10)
        c = self.cells
        g = self.grid
        a = g[y0 % c][x0 % c]
        b = g[y0 % c][(x0 + 1) % c]
        d = g[(y0 + 1) % c][x0 % c]
        e = g[(y0 + 1) % c][(x0 + 1) % c]
        top = a + (b - a) * sx
        bottom = d + (e - d) * sx
        return top + (bottom - top) * sy


class Fractal:
    """Octaves of value noise, each twice as fine and half as strong; 0..1."""

    def __init__(self, cells, octaves, seed):
        self.layers = [Noise(cells << i, seed + i * 101) for i in range(octaves)]

    def at(self, u, v):
        total, weight, amplitude = 0.0, 0.0, 1.0
        for layer in self.layers:
            total += layer.at(u, v) * amplitude
            weight += amplitude
            amplitude *= 0.5
        return total / weight


def clamp(x):
    return max(0.0, min(1.0, x))


def shade(base, k, tint=(1.0, 1.0, 1.0)):
    return tuple(clamp(b * k * t) for b, t in zip(base, tint))


def asphalt():
    coarse = Fractal(4, 3, 11)
    grain = Noise(128, 12)
    patches = Fractal(3, 2, 13)
    cracks = Fractal(6, 3, 14)

    def pixel(u, v):
        k = 0.78 + 0.12 * (coarse.at(u, v) - 0.5)
        g = grain.at(u, v)
        k += 0.16 * (g - 0.5)
        if g > 0.93:  # light stones in the mix
            k += 0.18
        # Darker, smoother repair patches.
        if patches.at(u, v) > 0.68:
            k -= 0.08
        # Tyre polish along the two wheel tracks of each lane (u runs across the road).
        for track in (0.3, 0.7):
            k -= 0.05 * math.exp(-(((u - track) / 0.06) ** 2))
        # Thin dark cracks where the noise crosses a level.
        c = abs(cracks.at(u, v) - 0.5)
        if c < 0.008:
            k -= 0.22 * (1 - c / 0.008)
        return shade((1.0, 1.0, 1.0), k, (1.0, 1.0, 1.03))

    return pixel


def grass():
    coarse = Fractal(4, 3, 21)
    blades = Noise(96, 22)
    fine = Noise(192, 23)
    flowers = Noise(64, 24)

    def pixel(u, v):
        k = 0.82 + 0.22 * (coarse.at(u, v) - 0.5)
        # Blades: a stretched, fine noise.
        k += 0.20 * (blades.at(u * 0.5, v * 2.0) - 0.5) + 0.12 * (fine.at(u, v) - 0.5)
        tint = (0.95, 1.03, 0.88) if coarse.at(v, u) > 0.5 else (1.05, 1.0, 0.85)
        if flowers.at(u, v) > 0.94:
            return (0.98, 0.96, 0.80)
        return shade((1.0, 1.0, 1.0), k, tint)

    return pixel


def dirt():
    coarse = Fractal(5, 4, 31)
    pebbles = Noise(48, 32)
    fine = Noise(160, 33)

    def pixel(u, v):
        k = 0.80 + 0.25 * (coarse.at(u, v) - 0.5) + 0.14 * (fine.at(u, v) - 0.5)
        p = pebbles.at(u, v)
        if p > 0.82:
            k += 0.25 * (p - 0.82) / 0.18
        elif p < 0.12:
            k -= 0.15
        return shade((1.0, 0.93, 0.82), k)

    return pixel


def sand():
    ripples = Fractal(3, 2, 41)
    fine = Noise(200, 42)

    def pixel(u, v):
        # Wind ripples: bands across v, bent by a slow noise.
        bend = ripples.at(u, v)
        wave = math.sin((v * 24 + bend * 3.0) * 2 * math.pi)
        k = 0.88 + 0.06 * wave + 0.12 * (fine.at(u, v) - 0.5)
        return shade((1.0, 0.97, 0.90), k)

    return pixel


def snow():
    coarse = Fractal(4, 3, 51)
    fine = Noise(220, 52)

    def pixel(u, v):
        k = 0.93 + 0.10 * (coarse.at(u, v) - 0.5) + 0.05 * (fine.at(u, v) - 0.5)
        if fine.at(v, u) > 0.97:  # sparkle
            k = 1.0
        return shade((0.97, 0.99, 1.0), k)

    return pixel


def concrete():
    coarse = Fractal(4, 3, 61)
    fine = Noise(180, 62)
    stains = Fractal(2, 3, 63)

    def pixel(u, v):
        k = 0.86 + 0.08 * (coarse.at(u, v) - 0.5) + 0.10 * (fine.at(u, v) - 0.5)
        k -= 0.10 * max(0.0, stains.at(u, v) - 0.6)
        # Slab joints: a grid of four slabs a side.
        for t in (u, v):
            d = abs((t * 4) % 1.0 - 0.5)
            if d > 0.49:
                k -= 0.25
        return shade((1.0, 1.0, 1.0), k, (1.0, 0.99, 0.97))

    return pixel


def rock():
    strata = Fractal(3, 3, 71)
    coarse = Fractal(6, 4, 72)
    fine = Noise(160, 73)

    def pixel(u, v):
        # Layers across v, broken up by a coarse noise, with dark cracks between slabs.
        s = v * 8 + strata.at(u, v) * 2.5
        layer = s % 1.0
        k = 0.72 + 0.22 * (coarse.at(u, v) - 0.5) + 0.12 * (fine.at(u, v) - 0.5)
        k += 0.10 * (hash2(int(s), 0, 74) - 0.5)
        if layer < 0.05:
            k -= 0.25
        return shade((1.0, 0.97, 0.93), k)

    return pixel


def clouds():
    cover = Fractal(4, 5, 81)

    def pixel(u, v):
        c = cover.at(u, v)
        # Soft-edged clouds where the noise is high; white, in the alpha.
        a = clamp((c - 0.48) / 0.22)
        a = a * a * (3 - 2 * a)
        light = 1.0 - 0.25 * clamp((c - 0.6) / 0.3)  # thick middles a little grey
        return (light, light, min(1.0, light * 1.02), a)

    return pixel


TEXTURES = {
    "asphalt": asphalt,
    "grass": grass,
    "dirt": dirt,
    "sand": sand,
    "snow": snow,
    "concrete": concrete,
    "rock": rock,
    "clouds": clouds,
}


def png(width, height, rows, channels):
    def chunk(kind, data):
        return (
            struct.pack(">I", len(data))
            + kind
            + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        )

    colour_type = 6 if channels == 4 else 2
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def render(make):
    pixel = make()
    rows = []
    channels = 3
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            value = pixel((x + 0.5) / SIZE, (y + 0.5) / SIZE)
            channels = len(value)
            row.extend(round(clamp(c) * 255) for c in value)
        rows.append(row)
    return rows, channels


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in TEXTURES.items():
        rows, channels = render(make)
        path = os.path.join(OUT, name + ".png")
        with open(path, "wb") as f:
            f.write(png(SIZE, SIZE, rows, channels))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
