#!/usr/bin/python3
"""Writes the arc- and transform-heavy SVG fixtures tests/data/sources/svg/art-NN.svg.

Every file is a 200 x 200 viewBox holding a 3 x 3 grid of cells, one black
shape per cell (paths of arcs and curves, rect, circle, ellipse, polygon,
use of a defs shape), inside one group whose transform list turns, scales
and skews the grid. Shapes of different cells never overlap, so a rasteriser
that fills each element on its own and one that fills all contours together
with the non-zero rule agree. Seeded: running it again gives the same files.

Usage: make_svg_fixtures.py <output folder>
"""
import math
import os
import random
import sys


def num(v):
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def arc_path(rnd, cx, cy, compact):
    """A closed path around (cx, cy): vertices on a circle joined by arcs and curves."""
    n = rnd.randint(3, 7)
    r = rnd.uniform(9, 13)
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n + rnd.uniform(-0.2, 0.2)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    relative = rnd.random() < 0.5
    d = [f"M{num(pts[0][0])} {num(pts[0][1])}" if compact else f"M {num(pts[0][0])} {num(pts[0][1])}"]
    cur = pts[0]
    for k in range(1, n + 1):
        p = pts[k % n]
        kind = rnd.random()
        if kind < 0.7:
            rx, ry = rnd.uniform(1, 8), rnd.uniform(1, 8)
            rot = rnd.choice([0, 0, 30, 45, 90, rnd.uniform(-180, 180)])
            fa, fs = rnd.randint(0, 1), rnd.randint(0, 1)
            if relative:
                x, y, letter = p[0] - cur[0], p[1] - cur[1], "a"
            else:
                x, y, letter = p[0], p[1], "A"
            if compact:
                d.append(f"{letter}{num(rx)} {num(ry)} {num(rot)} {fa}{fs}{num(x)} {num(y)}")
            else:
                d.append(f"{letter} {num(rx)},{num(ry)} {num(rot)} {fa},{fs} {num(x)},{num(y)}")
        elif kind < 0.85:
            c1 = (cur[0] + rnd.uniform(-4, 4), cur[1] + rnd.uniform(-4, 4))
            c2 = (p[0] + rnd.uniform(-4, 4), p[1] + rnd.uniform(-4, 4))
            d.append(f"C {num(c1[0])} {num(c1[1])} {num(c2[0])} {num(c2[1])} {num(p[0])} {num(p[1])}")
        elif kind < 0.95:
            q = ((cur[0] + p[0]) / 2 + rnd.uniform(-4, 4), (cur[1] + p[1]) / 2 + rnd.uniform(-4, 4))
            d.append(f"Q {num(q[0])} {num(q[1])} {num(p[0])} {num(p[1])}")
        else:
            d.append(f"L {num(p[0])} {num(p[1])}")
        cur = p
    d.append("Z" if rnd.random() < 0.5 else "z")
    return " ".join(d) if not compact else "".join(d)


def shape(rnd, cx, cy, index):
    kind = rnd.random()
    if kind < 0.55:
        return f'<path d="{arc_path(rnd, cx, cy, rnd.random() < 0.3)}"/>'
    if kind < 0.65:
        w, h = rnd.uniform(8, 20), rnd.uniform(8, 20)
        return f'<rect x="{num(cx - w / 2)}" y="{num(cy - h / 2)}" width="{num(w)}" height="{num(h)}"/>'
    if kind < 0.75:
        return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(rnd.uniform(5, 12))}"/>'
    if kind < 0.85:
        return (f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rnd.uniform(5, 14))}" '
                f'ry="{num(rnd.uniform(4, 10))}" transform="rotate({num(rnd.uniform(-90, 90))} {num(cx)} {num(cy)})"/>')
    if kind < 0.92:
        n = rnd.randint(3, 6)
        pts = " ".join(f"{num(cx + 10 * math.cos(2 * math.pi * k / n))},{num(cy + 10 * math.sin(2 * math.pi * k / n))}"
                       for k in range(n))
        return f'<polygon points="{pts}"/>'
    return f'<use xlink:href="#s{index % 2}" x="{num(cx)}" y="{num(cy)}"/>'


def document(rnd):
    defs = ('<defs><path id="s0" d="M -8 0 A 8 8 0 0 1 8 0 A 8 4 0 0 1 -8 0 Z"/>'
            '<g id="s1" transform="scale(0.8)"><rect x="-6" y="-6" width="12" height="12"/></g></defs>')
    cells = []
    for i in range(3):
        for j in range(3):
            cx, cy = 33 + 67 * j, 33 + 67 * i
            # Some cells carry their own transform about their centre.
            s = shape(rnd, cx, cy, i * 3 + j)
            if rnd.random() < 0.3:
                s = (f'<g transform="translate({num(cx)} {num(cy)}) rotate({num(rnd.uniform(-60, 60))}) '
                     f'scale({num(rnd.uniform(0.7, 1.2))}) translate({num(-cx)}, {num(-cy)})">{s}</g>')
            cells.append(s)
    transforms = [
        "translate(100 100)",
        f"rotate({num(rnd.uniform(-30, 30))})",
        f"scale({num(rnd.uniform(0.85, 1.0))} {num(rnd.uniform(0.85, 1.0))})",
        f"skewX({num(rnd.uniform(-10, 10))})",
        f"matrix(1 0 {num(rnd.uniform(-0.1, 0.1))} 1 0 0)",
        "translate(-100,-100)",
    ]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="512" height="512" viewBox="0 0 200 200">\n'
            f'{defs}\n<g transform="{" ".join(transforms)}">\n' + "\n".join(cells) + "\n</g>\n</svg>\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(162)
    for k in range(50):
        with open(os.path.join(out, f"art-{k:02d}.svg"), "w") as f:
            f.write(document(rnd))


if __name__ == "__main__":
    main()
