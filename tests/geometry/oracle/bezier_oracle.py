#!/usr/bin/python3
"""Reference values for the geometry tests, computed with fontTools.

Prints one JSON object to stdout. Curves are seeded random ones (the same on
every run) and, for the cubic-to-quadratic conversion, the cubic segments of
Cantarell (a CFF font from fonts-cantarell).

Differences from our routines that the selection below takes into account:
fontTools treats the line of curveLineIntersections as infinite (we keep the
hits whose line parameter lies in [0, 1]); our collectors merge hits closer
than 0.5 units, so cases with hits that close, with hits near a curve end or
with grazing crossings are left out.
"""
import json
import math
import random
import sys

from fontTools.misc import bezierTools as bt

rng = random.Random(20261217)


def rpt(lo=-500.0, hi=500.0):
    return (rng.uniform(lo, hi), rng.uniform(lo, hi))


def derivative(seg, t):
    if len(seg) == 2:
        return (seg[1][0] - seg[0][0], seg[1][1] - seg[0][1])
    if len(seg) == 3:
        (x0, y0), (x1, y1), (x2, y2) = seg
        return (2 * (1 - t) * (x1 - x0) + 2 * t * (x2 - x1), 2 * (1 - t) * (y1 - y0) + 2 * t * (y2 - y1))
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = seg
    u = 1 - t
    return (3 * u * u * (x1 - x0) + 6 * u * t * (x2 - x1) + 3 * t * t * (x3 - x2),
            3 * u * u * (y1 - y0) + 6 * u * t * (y2 - y1) + 3 * t * t * (y3 - y2))


def point_at(seg, t):
    return bt.segmentPointAtT(seg, t)


def polish(seg1, seg2, t1, t2):
    """Newton steps on seg1(t1) = seg2(t2): fontTools stops once the boxes
    around a crossing are small in area, which leaves long thin boxes (and
    points up to a few tenths off) at shallow crossings."""
    for _ in range(50):
        p1 = point_at(seg1, t1)
        p2 = point_at(seg2, t2)
        fx, fy = p1[0] - p2[0], p1[1] - p2[1]
        a, c = derivative(seg1, t1)
        b, d = derivative(seg2, t2)
        b, d = -b, -d
        det = a * d - b * c
        if det == 0:
            break
        dt1 = (fx * d - fy * b) / det
        dt2 = (a * fy - c * fx) / det
        t1 -= dt1
        t2 -= dt2
        if abs(dt1) < 1e-15 and abs(dt2) < 1e-15:
            break
    p = point_at(seg1, t1)
    return (float(p[0]), float(p[1])), t1, t2


def angle_between(d1, d2):
    n1 = math.hypot(*d1)
    n2 = math.hypot(*d2)
    if n1 == 0 or n2 == 0:
        return 0.0
    c = abs(d1[0] * d2[0] + d1[1] * d2[1]) / (n1 * n2)
    return math.degrees(math.acos(min(1.0, c)))


def merge_hits(hits):
    """Hits (pt, t1, t2) closer than 1 unit collapse into one."""
    out = []
    for h in hits:
        if all(math.hypot(h[0][0] - o[0][0], h[0][1] - o[0][1]) >= 1.0 for o in out):
            out.append(h)
    return out


def clean(seg1, seg2, hits):
    """True when every hit is a clear crossing away from the segment ends."""
    for pt, t1, t2 in hits:
        if min(t1, 1 - t1) < 0.01 or min(t2, 1 - t2) < 0.01:
            return False
        if angle_between(derivative(seg1, t1), derivative(seg2, t2)) < 10:
            return False
    for i in range(len(hits)):
        for j in range(i + 1, len(hits)):
            if math.hypot(hits[i][0][0] - hits[j][0][0], hits[i][0][1] - hits[j][0][1]) < 2:
                return False
    return True


def hits_of(raw, seg1, seg2, keep_line_range=False):
    hits = [polish(seg1, seg2, float(i.t1), float(i.t2)) for i in raw]
    if keep_line_range:
        inside = [h for h in hits if 0 <= h[2] <= 1]
        near = [h for h in hits if -0.02 < h[2] < 0 or 1 < h[2] < 1.02]
        if near:
            return None
        hits = inside
    return merge_hits(hits)


def curve_pairs(kind1, kind2, count):
    out = []
    tries = 0
    while len(out) < count and tries < count * 50:
        tries += 1
        s1 = [rpt(0, 1000) for _ in range(kind1)]
        s2 = [rpt(0, 1000) for _ in range(kind2)]
        hits = hits_of(bt.curveCurveIntersections(s1, s2), s1, s2)
        if hits is None or not clean(s1, s2, hits):
            continue
        if not hits and rng.random() > 0.2:  # mostly cases that cross
            continue
        out.append({"c1": s1, "c2": s2, "hits": hits})
    return out


def curve_lines(kind, count):
    out = []
    tries = 0
    while len(out) < count and tries < count * 50:
        tries += 1
        s = [rpt(0, 1000) for _ in range(kind)]
        line = [rpt(-200, 1200), rpt(-200, 1200)]
        hits = hits_of(bt.curveLineIntersections(s, line), s, line, keep_line_range=True)
        if hits is None or not clean(s, line, hits):
            continue
        if not hits and rng.random() > 0.2:
            continue
        out.append({"curve": s, "line": line, "hits": hits})
    return out


def cantarell_cubics(limit):
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont
    font = TTFont("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf")
    glyphs = font.getGlyphSet()
    segs = []
    for name in font.getGlyphOrder():
        pen = RecordingPen()
        glyphs[name].draw(pen)
        cur = None
        for op, args in pen.value:
            if op == "moveTo":
                cur = args[0]
                start = cur
            elif op == "lineTo":
                cur = args[0]
            elif op == "curveTo":
                segs.append([cur] + list(args))
                cur = args[-1]
            elif op == "closePath":
                cur = start
        if len(segs) >= limit:
            break
    return [[(float(x), float(y)) for x, y in s] for s in segs[:limit]]


def main():
    data = {}
    data["cubicBounds"] = []
    for _ in range(60):
        c = [rpt() for _ in range(4)]
        data["cubicBounds"].append({"curve": c, "bounds": list(bt.calcCubicBounds(*c))})
    data["quadraticBounds"] = []
    for _ in range(60):
        q = [rpt() for _ in range(3)]
        data["quadraticBounds"].append({"curve": q, "bounds": list(bt.calcQuadraticBounds(*q))})

    data["cubicRoots"] = []
    for i in range(80):
        a, b, c, d = (rng.uniform(-10, 10) for _ in range(4))
        if i % 4 == 0:
            a = 0.0  # the quadratic branch, with either sign of b
        data["cubicRoots"].append({"coef": [a, b, c, d], "roots": sorted(bt.solveCubic(a, b, c, d))})
    # Three roots spread over [0, 1] as in the nearest-point searches. Roots
    # closer than about 0.01 merge into a double root under our solver's
    # tolerance for the discriminant (1e-7), so they are kept apart here.
    while len(data["cubicRoots"]) < 120:
        r = sorted(rng.uniform(0, 1) for _ in range(3))
        if r[1] - r[0] < 0.1 or r[2] - r[1] < 0.1:
            continue
        k = rng.uniform(0.5, 50)
        a, b, c, d = k, -k * (r[0] + r[1] + r[2]), k * (r[0] * r[1] + r[0] * r[2] + r[1] * r[2]), -k * r[0] * r[1] * r[2]
        data["cubicRoots"].append({"coef": [a, b, c, d], "roots": sorted(bt.solveCubic(a, b, c, d))})
    data["quadraticRoots"] = []
    for i in range(60):
        a, b, c = (rng.uniform(-10, 10) for _ in range(3))
        if i % 6 == 0:
            a = 0.0
        data["quadraticRoots"].append({"coef": [a, b, c], "roots": sorted(bt.solveQuadratic(a, b, c))})

    data["cubicSplits"] = []
    for _ in range(30):
        c = [rpt() for _ in range(4)]
        t = rng.uniform(0.05, 0.95)
        left, right = bt.splitCubicAtT(*c, t)
        data["cubicSplits"].append({"curve": c, "t": t, "left": list(left), "right": list(right)})
    data["quadraticSplits"] = []
    for _ in range(30):
        q = [rpt() for _ in range(3)]
        t = rng.uniform(0.05, 0.95)
        left, right = bt.splitQuadraticAtT(*q, t)
        data["quadraticSplits"].append({"curve": q, "t": t, "left": list(left), "right": list(right)})

    data["arcLengths"] = []
    for i in range(40):
        n = 4 if i % 2 == 0 else 3
        c = [rpt() for _ in range(n)]
        if n == 4:
            full = bt.calcCubicArcLength(*c, tolerance=1e-7)
            measured = bt.calcCubicArcLength(*bt.splitCubicAtT(*c, 0.999)[0], tolerance=1e-7)
        else:
            full = bt.calcQuadraticArcLength(*c)
            measured = bt.calcQuadraticArcLength(*bt.splitQuadraticAtT(*c, 0.999)[0])
        data["arcLengths"].append({"curve": c, "full": full, "measured": measured})

    data["cubicCubic"] = curve_pairs(4, 4, 40)
    data["quadraticQuadratic"] = curve_pairs(3, 3, 30)
    data["quadraticCubic"] = curve_pairs(3, 4, 30)
    data["cubicLine"] = curve_lines(4, 40)
    data["quadraticLine"] = curve_lines(3, 30)

    data["cantarellCubics"] = cantarell_cubics(int(sys.argv[1]) if len(sys.argv) > 1 else 800)
    json.dump(data, sys.stdout)


if __name__ == "__main__":
    main()
