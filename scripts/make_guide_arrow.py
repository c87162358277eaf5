#!/usr/bin/env python3
"""Writes content/textures/guide_arrow.png: the arrow of the next-checkpoint guide.

Regenerate after editing this script (Python 3, standard library only):
    python3 scripts/make_guide_arrow.py
The .png it writes is content and is committed; the script is its source.

An arrow pointing up, a broad head on a short shaft so that it reads at any angle, in a warm
yellow with a dark rim so that it shows over a bright sky and a dark road alike; the rest of
the square is clear. Edges are smoothed by sampling each pixel 4 x 4 times.
"""
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4
RIM = 7.0  # pixels
FILL = (255, 201, 40)
EDGE = (30, 30, 30)
# Clockwise on the screen, y down: the tip, the right wing, down the shaft and back up.
SHAPE = [(64, 4), (120, 66), (86, 66), (86, 124), (42, 124), (42, 66), (8, 66)]


def inside(x, y):
    hit = False
    for (x0, y0), (x1, y1) in zip(SHAPE, SHAPE[1:] + SHAPE[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def edge_distance(x, y):
    best = float("inf")
    for (x0, y0), (x1, y1) in zip(SHAPE, SHAPE[1:] + SHAPE[:1]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        best = min(best, ((x - px) ** 2 + (y - py) ** 2) ** 0.5)
    return best


def pixel(px, py):
    covered = 0
    fill = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inside(x, y):
                covered += 1
                fill += edge_distance(x, y) > RIM
    if covered == 0:
        return (0, 0, 0, 0)
    share = fill / covered
    rgb = tuple(round(e + (f - e) * share) for f, e in zip(FILL, EDGE))
    return rgb + (round(255 * covered / SAMPLES ** 2),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "content", "textures", "guide_arrow.png")
    with open(path, "wb") as out:
        out.write(png(SIZE, SIZE, rows))
    print(f"wrote {os.path.relpath(path, root)}")


if __name__ == "__main__":
    main()
