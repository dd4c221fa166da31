#!/usr/bin/python3
"""Cap and segment placements worked out with fontTools, for the decoration tests.

Pieces are the first contours of DejaVu Sans "period", "hyphen" and
"quoteright", hosts the first contours of "O", "l" and "Z". Each placement
is built from the anchor mapping alone with fontTools.misc.transform.Transform
and drawn through a TransformPen:
- a cap on a stroked end maps anchor node1 to Pu and node2 to Po, the two
  points across the stroke at the end (position 1: H + v and H; 0: H + v/2
  and H - v/2; -1: H and H - v, v the unit tangent towards the end's
  neighbour turned left and scaled by the width);
- a segment maps anchor origin to the node and width to the next on-curve
  node (scaled uniformly, rotated onto the segment).
Writes tests/data/decorations/placements.json.
"""

import json
import math
import os

from fontTools.misc.transform import Transform
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.pens.transformPen import TransformPointPen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "decorations", "placements.json")


def first_contour(glyf, name):
    g = glyf[name]
    coords, ends, flags = g.getCoordinates(glyf)
    end = ends[0]
    return [[float(x), float(y), bool(flags[i] & 1)] for i, (x, y) in enumerate(coords[: end + 1])]


def similarity(a1, a2, b1, b2):
    """The transform taking a1 to b1 and a2 to b2 (rotation, uniform scale, move)."""
    ax, ay = a2[0] - a1[0], a2[1] - a1[1]
    bx, by = b2[0] - b1[0], b2[1] - b1[1]
    scale = math.hypot(bx, by) / math.hypot(ax, ay)
    angle = math.atan2(by, bx) - math.atan2(ay, ax)
    return Transform().translate(b1[0], b1[1]).rotate(angle).scale(scale).translate(-a1[0], -a1[1])


def draw(points, transform):
    rec = RecordingPointPen()
    pen = TransformPointPen(rec, transform)
    pen.beginPath()
    for x, y, on in points:
        pen.addPoint((x, y), "line" if on else None)
    pen.endPath()
    return [[pt[0][0], pt[0][1], pt[1] is not None] for op, pt, _ in rec.value if op == "addPoint"]


def main():
    font = TTFont(FONT)
    glyf = font["glyf"]
    pieces = {}
    for name in ("period", "hyphen", "quoteright"):
        pts = first_contour(glyf, name)
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        mid = (min(ys) + max(ys)) / 2
        # The anchors of the test: the left and right middle of the piece's box.
        pieces[name] = {
            "points": pts,
            "node1": [min(xs), round(mid)],
            "node2": [max(xs), round(mid)],
            "origin": [min(xs), round(mid)],
            "width": [max(xs), round(mid)],
        }
    hosts = {name: first_contour(glyf, name) for name in ("O", "l", "Z")}
    cases = []
    width = 40.0
    for hname, host in hosts.items():
        n = len(host)
        for pname, piece in pieces.items():
            # Caps on both ends of the host taken as a stroked open path.
            for node in (0, n - 1):
                if not host[node][2]:
                    continue
                nb = host[node - 1] if node > 0 else host[node + 1]
                h = host[node]
                dx, dy = nb[0] - h[0], nb[1] - h[1]
                d = math.hypot(dx, dy)
                ux, uy = dx / d, dy / d
                v = (-uy * width, ux * width)
                for pos in (1, 0, -1):
                    if pos == 1:
                        pu, po = (h[0] + v[0], h[1] + v[1]), (h[0], h[1])
                    elif pos == -1:
                        pu, po = (h[0], h[1]), (h[0] - v[0], h[1] - v[1])
                    else:
                        pu = (h[0] + v[0] / 2, h[1] + v[1] / 2)
                        po = (h[0] - v[0] / 2, h[1] - v[1] / 2)
                    t = similarity(piece["node1"], piece["node2"], pu, po)
                    cases.append({"kind": "cap", "host": hname, "piece": pname, "node": node, "width": width,
                                  "pos": pos, "expected": draw(piece["points"], t)})
            # Segments on the first three on-curve nodes of the closed host.
            on = [i for i in range(n) if host[i][2]][:3]
            for node in on:
                j = (node + 1) % n
                while not host[j][2]:
                    j = (j + 1) % n
                t = similarity(piece["origin"], piece["width"], host[node][:2], host[j][:2])
                cases.append({"kind": "segment", "host": hname, "piece": pname, "node": node,
                              "expected": draw(piece["points"], t)})
    with open(OUT, "w") as f:
        json.dump({"pieces": pieces, "hosts": hosts, "cases": cases}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
