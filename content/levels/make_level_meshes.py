#!/usr/bin/env python3
"""Writes the simple level meshes of content/levels/meshes: ground, road, finish strip and props,
coloured per vertex (the lit shader multiplies vertex colours by the material colour).
Deterministic; standard library only. Run from anywhere: python3 content/levels/make_level_meshes.py"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "meshes")


def hexc(h, a=1.0):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [a]


class Mesh:
    def __init__(self, name):
        self.name, self.p, self.n, self.uv, self.c, self.idx = name, [], [], [], [], []

    def quad(self, a, b, c, d, normal, color):
        """Corners counter-clockwise seen from the normal's side (left-handed: clockwise for GL)."""
        base = len(self.p)
        for v, uv in zip((a, b, c, d), ((0, 0), (0, 1), (1, 1), (1, 0))):
            self.p.append(v)
            self.n.append(normal)
            self.uv.append(uv)
            self.c.append(color)
        self.idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def box(self, cx, cy, cz, sx, sy, sz, color, top=None):
        x0, x1, y0, y1, z0, z1 = cx - sx / 2, cx + sx / 2, cy, cy + sy, cz - sz / 2, cz + sz / 2
        side = [round(ch * 0.88, 4) for ch in color[:3]] + [1]
        self.quad((x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (0, 1, 0), top or color)
        self.quad((x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (0, 0, -1), color)
        self.quad((x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (0, 0, 1), side)
        self.quad((x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (-1, 0, 0), side)
        self.quad((x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (1, 0, 0), color)

    def flat(self, x0, x1, z0, z1, y, color):
        self.quad((x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0), (0, 1, 0), color)

    def cone(self, cx, cy, cz, r, h, color, sides=8):
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            p0 = (cx + r * math.sin(a0), cy, cz + r * math.cos(a0))
            p1 = (cx + r * math.sin(a1), cy, cz + r * math.cos(a1))
            top = (cx, cy + h, cz)
            am = (a0 + a1) / 2
            slope = r / math.hypot(r, h)
            nrm = (math.sin(am) * h / math.hypot(r, h), slope, math.cos(am) * h / math.hypot(r, h))
            shade = 0.85 + 0.15 * math.cos(am - 2.3)
            col = [round(ch * shade, 4) for ch in color[:3]] + [1]
            base = len(self.p)
            for v in (p0, top, p1):
                self.p.append(v)
                self.n.append(nrm)
                self.uv.append((0, 0))
                self.c.append(col)
            self.idx += [base, base + 2, base + 1]

    def write(self):
        flat = lambda rows: [round(v, 4) for row in rows for v in row]
        data = {"name": self.name, "positions": flat(self.p), "normals": flat(self.n), "uv0": flat(self.uv),
                "colors": flat(self.c), "submeshes": [self.idx]}
        with open(os.path.join(OUT, self.name + ".mesh.json"), "w") as f:
            f.write(json.dumps(data, separators=(",", ":")) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    grass_a, grass_b = hexc("#8fd16a"), hexc("#84c862")
    g = Mesh("Ground")
    for i in range(-6, 6):
        for j in range(-4, 40):
            g.flat(i * 5, i * 5 + 5, j * 5, j * 5 + 5, 0, grass_a if (i + j) % 2 == 0 else grass_b)
    g.write()

    r = Mesh("Road")
    r.flat(-4, 4, -15, 185, 0.02, hexc("#868ca0"))
    r.flat(-4.6, -4, -15, 185, 0.03, hexc("#ffffff"))
    r.flat(4, 4.6, -15, 185, 0.03, hexc("#ffffff"))
    for k in range(0, 200, 8):
        r.flat(-0.18, 0.18, k - 14, k - 10, 0.035, hexc("#ffd45c"))
    r.write()

    fin = Mesh("FinishStrip")
    for i in range(8):
        for j in range(2):
            fin.flat(-4 + i, -3 + i, j, j + 1, 0.05, hexc("#ffffff") if (i + j) % 2 == 0 else hexc("#2b2d42"))
    fin.box(-4.8, 0, 0.5, 0.4, 4, 0.4, hexc("#ff5d73"))
    fin.box(4.8, 0, 0.5, 0.4, 4, 0.4, hexc("#ff5d73"))
    fin.box(0, 4, 0.5, 10, 0.8, 0.4, hexc("#ff5d73"), top=hexc("#ff8095"))
    fin.write()

    crate = Mesh("Crate")
    crate.box(0, 0, 0, 1.4, 1.4, 1.4, hexc("#e0a45a"), top=hexc("#f0bd72"))
    crate.box(0, 1.4, 0, 1.45, 0.12, 1.45, hexc("#b9793a"))
    crate.write()

    tree = Mesh("Tree")
    tree.box(0, 0, 0, 0.5, 1.2, 0.5, hexc("#8a5a3b"))
    tree.cone(0, 1.0, 0, 1.6, 2.4, hexc("#3fae6a"))
    tree.cone(0, 2.3, 0, 1.2, 2.0, hexc("#52c27a"))
    tree.write()

    block = Mesh("Barrier")
    for k in range(3):
        block.box(-1.2 + k * 1.2, 0, 0, 1.1, 0.9, 0.6, hexc("#ff9f43") if k % 2 == 0 else hexc("#ffffff"))
    block.write()

    rock = Mesh("Rock")
    rock.box(0, 0, 0, 1.6, 0.8, 1.2, hexc("#a7b1c2"), top=hexc("#c3cbd8"))
    rock.box(0.3, 0.8, -0.1, 0.9, 0.5, 0.7, hexc("#b4bdcc"), top=hexc("#d0d7e2"))
    rock.write()


if __name__ == "__main__":
    main()
