#!/usr/bin/env python3
"""Writes the interface art of content/ui: white shapes (tinted by the images' colours in the
scenes) and their sprite files. Deterministic; standard
library only. Run from anywhere: python3 content/ui/make_ui_art.py"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, w, h, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) floats 0..1; row 0 is the top."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((int(round(max(0, min(1, c)) * 255)) for c in (r, g, b, a)))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(d):
    """Signed distance (pixels, negative inside) to anti-aliased coverage."""
    return max(0.0, min(1.0, 0.5 - d))


def sd_round_rect(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0, min(1, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def sd_polygon(x, y, pts):
    d = min(sd_segment(x, y, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return -d if inside else d


def image(w, h, shade):
    """shade(x, y) -> (r, g, b, a) at pixel centres."""
    return [[shade(x + 0.5, y + 0.5) for x in range(w)] for y in range(h)]


def save(name, w, h, shade, border=None):
    write_png(os.path.join(HERE, name + ".png"), w, h, image(w, h, shade))
    sprite = {"name": name, "texture": "ui/" + name + ".png", "rect": [0, 0, w, h], "pivot": [0.5, 0.5],
              "pixelsPerUnit": 100}
    if border:
        sprite["border"] = border
    with open(os.path.join(HERE, name + ".sprite.json"), "w") as f:
        f.write(json.dumps(sprite) + "\n")


def white(a):
    return (1.0, 1.0, 1.0, a)


def raised(face_d, lip_d, lip_shade=0.70):
    """A face with a darker lip under it (a pressable look), as one white-ish shape."""
    face, lip = coverage(face_d), coverage(lip_d)
    a = max(face, lip)
    if a <= 0:
        return (1, 1, 1, 0)
    g = (face * 1.0 + (1 - face) * lip * lip_shade) / a
    return (g, g, g, a)


def main():
    lip = 12
    # Pill buttons: a white face over a darker lip; tinted per button.
    W, H = 560, 168
    save("button_pill", W, H, lambda x, y: raised(
        sd_round_rect(x, y, W / 2, (H - lip) / 2, W / 2 - 2, (H - lip) / 2 - 2, (H - lip) / 2 - 2),
        sd_round_rect(x, y, W / 2, H / 2 + lip / 2 - 1, W / 2 - 2, (H - lip) / 2 - 2, (H - lip) / 2 - 2)))
    # Round icon buttons.
    R = 160
    save("button_round", R, R + lip, lambda x, y: raised(
        sd_circle(x, y, R / 2, R / 2, R / 2 - 2), sd_circle(x, y, R / 2, R / 2 + lip, R / 2 - 2)))
    # Flat pills (level badge, small buttons) and the result card.
    save("pill_flat", 360, 110, lambda x, y: white(coverage(sd_round_rect(x, y, 180, 55, 178, 53, 53))))
    save("card", 460, 520, lambda x, y: white(coverage(sd_round_rect(x, y, 230, 260, 228, 258, 34))))
    # Joystick: a soft ring and a knob.
    save("ring", 256, 256, lambda x, y: white(
        max(coverage(abs(math.hypot(x - 128, y - 128) - 118) - 6), 0.18 * coverage(sd_circle(x, y, 128, 128, 118)))))
    save("knob", 128, 128, lambda x, y: white(coverage(sd_circle(x, y, 64, 64, 60))))
    # The tap prompt's ripple.
    save("tap_ring", 200, 200, lambda x, y: white(coverage(abs(math.hypot(x - 100, y - 100) - 92) - 5)))

    # A five-pointed star.
    pts = []
    for i in range(10):
        r = 76 if i % 2 == 0 else 32
        a = math.radians(-90 + 36 * i)
        pts.append((80 + r * math.cos(a), 84 + r * math.sin(a)))
    save("star", 160, 160, lambda x, y: white(coverage(sd_polygon(x, y, pts))))

    # Vertical shade: clear at the top, dark at the bottom (stretched over the screen).
    save("shade", 8, 256, lambda x, y: (0.05, 0.06, 0.12, 0.75 * (y / 256) ** 1.6))



if __name__ == "__main__":
    main()
