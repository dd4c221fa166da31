#!/usr/bin/python3
"""Reference values for the merge curve model, computed with fontTools.

Prints one JSON object to stdout: seeded random line, quadratic and cubic
segments with fontTools' points at parameters, halves at a parameter and
middle pieces between two parameters (bezierTools.segmentPointAtT,
splitQuadraticAtT, splitCubicAtT), and pairs of curves with their crossings
(bezierTools.segmentSegmentIntersections). Crossings closer than 2 units to a
curve end or to each other, and pairs that meet at a grazing angle, are left
out: the chord-based search of the merge reports such cases within its own
tolerances, not fontTools'.
"""
import json
import math
import random
import sys

from fontTools.misc import bezierTools as bt

rng = random.Random(20261228)


def rpt(lo=-500.0, hi=500.0):
    return (rng.uniform(lo, hi), rng.uniform(lo, hi))


def split_at(seg, t):
    if len(seg) == 2:
        m = bt.segmentPointAtT(seg, t)
        return [seg[0], m], [m, seg[1]]
    if len(seg) == 3:
        a, b = bt.splitQuadraticAtT(seg[0], seg[1], seg[2], t)
    else:
        a, b = bt.splitCubicAtT(seg[0], seg[1], seg[2], seg[3], t)
    return list(a), list(b)


def middle(seg, t0, t1):
    if len(seg) == 2:
        return [bt.segmentPointAtT(seg, t0), bt.segmentPointAtT(seg, t1)]
    if len(seg) == 3:
        pieces = bt.splitQuadraticAtT(seg[0], seg[1], seg[2], t0, t1)
    else:
        pieces = bt.splitCubicAtT(seg[0], seg[1], seg[2], seg[3], t0, t1)
    return list(pieces[1])


def tangent(seg, t):
    h = 1e-6
    a = bt.segmentPointAtT(seg, max(0.0, t - h))
    b = bt.segmentPointAtT(seg, min(1.0, t + h))
    return (b[0] - a[0], b[1] - a[1])


def angle(u, v):
    nu = math.hypot(*u)
    nv = math.hypot(*v)
    if nu == 0 or nv == 0:
        return 0.0
    c = abs(u[0] * v[1] - u[1] * v[0]) / (nu * nv)
    return math.degrees(math.asin(min(1.0, c)))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    segments = []
    for i in range(count):
        n = 2 + i % 3
        seg = [rpt() for _ in range(n)]
        ts = sorted(rng.uniform(0.02, 0.98) for _ in range(2))
        t = rng.uniform(0.0, 1.0)
        left, right = split_at(seg, t)
        segments.append({
            "pts": seg,
            "eval": [[u, list(bt.segmentPointAtT(seg, u))] for u in (0.0, 0.25, t, 0.75, 1.0)],
            "split": {"t": t, "left": left, "right": right},
            "fragment": {"t0": ts[0], "t1": ts[1], "pts": middle(seg, ts[0], ts[1])},
        })
    pairs = []
    tries = 0
    while len(pairs) < count and tries < count * 20:
        tries += 1
        a = [rpt() for _ in range(3 + tries % 2)]
        b = [rpt() for _ in range(3 + (tries // 2) % 2)]
        hits = bt.segmentSegmentIntersections(a, b)
        if not hits:
            continue
        good = True
        pts = []
        for h in hits:
            p = h.pt
            for seg, t in ((a, h.t1), (b, h.t2)):
                if math.dist(p, seg[0]) < 2 or math.dist(p, seg[-1]) < 2:
                    good = False
            if angle(tangent(a, h.t1), tangent(b, h.t2)) < 10:
                good = False
            if any(math.dist(p, q) < 2 for q in pts):
                good = False
            pts.append(p)
        if good:
            pairs.append({"a": a, "b": b, "hits": [[h.pt[0], h.pt[1], h.t1, h.t2] for h in hits]})
    json.dump({"segments": segments, "pairs": pairs}, sys.stdout)


if __name__ == "__main__":
    main()
