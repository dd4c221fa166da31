"""Compares the outlines of an exported CFF2 font with its source, glyph by
glyph, at the source's master locations and between them.

    /usr/bin/python3 cff2_compare.py OURS SOURCE [--cubic] [--glyphs N]

The masters are the default and the peaks of the regions of the source's
variation data (its CFF2 VariationStore, or its gvar tuples); the three
locations between masters are halfway from the default to the first peaks
and halfway between two peaks. Each glyph is drawn with
getGlyphSet(location=..., normalized=True) into a RecordingPen; a closing
line back to the start is dropped on both sides, and an empty first glyph
of the source (the export draws a .notdef box) is not compared. With --cubic, the source
(TrueType) is raised to cubic (controls at 2/3) and reversed, and contours
are compared up to a cyclic rotation of their segments.

Prints "ots ok" when ots-sanitize accepts OURS, then "master MAX" and
"between MAX" (the largest coordinate difference of any glyph at those
locations, with that glyph and location when not 0), then "ok", or
"mismatch GLYPH LOCATION" for a glyph whose structure differs.
"""
import subprocess
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.ttLib import TTFont


class CubicPen:
    """Raises quadratic segments to cubic (controls at 2/3); one implied
    on-curve point between two controls as TrueType has it."""

    def __init__(self, out):
        self.out = out
        self.current = None

    def moveTo(self, p):
        self.out.moveTo(p)
        self.current = p

    def lineTo(self, p):
        self.out.lineTo(p)
        self.current = p

    def curveTo(self, *points):
        self.out.curveTo(*points)
        self.current = points[-1]

    def qCurveTo(self, *points):
        if points[-1] is None:
            raise ValueError("contour without on-curve points")
        controls, end = points[:-1], points[-1]
        for i, c in enumerate(controls):
            e = end if i == len(controls) - 1 else ((c[0] + controls[i + 1][0]) / 2, (c[1] + controls[i + 1][1]) / 2)
            s = self.current
            c1 = (s[0] + 2 * (c[0] - s[0]) / 3, s[1] + 2 * (c[1] - s[1]) / 3)
            c2 = (e[0] + 2 * (c[0] - e[0]) / 3, e[1] + 2 * (c[1] - e[1]) / 3)
            self.out.curveTo(c1, c2, e)
            self.current = e

    def closePath(self):
        self.out.closePath()

    def endPath(self):
        self.out.endPath()

    def addComponent(self, name, transform):
        raise ValueError("components are decomposed")


def contours(recording):
    """Per contour: its start and its segments (operator, points)."""
    out, current = [], None
    for op, args in recording.value:
        if op == "moveTo":
            current = [args[0], []]
            out.append(current)
        elif op in ("lineTo", "curveTo"):
            current[1].append((op, tuple(args)))
        elif op in ("closePath", "endPath"):
            segs = current[1]
            if segs and segs[-1][0] == "lineTo" and same(segs[-1][1][-1], current[0], 1e-9):
                segs.pop()
            current = None
    return out


def same(a, b, tolerance):
    return abs(a[0] - b[0]) <= tolerance and abs(a[1] - b[1]) <= tolerance


def as_points(contour):
    """The contour as a closed list of (operator, points) starting anywhere:
    every segment with its start point, so rotations can be compared."""
    start, segs = contour
    points, p = [], start
    for op, args in segs:
        points.append((op, (p,) + args))
        p = args[-1]
    if not same(p, start, 1e-9):
        points.append(("lineTo", (p, start)))
    return points


def difference(a, b):
    if len(a) != len(b):
        return None
    worst = 0.0
    for (oa, pa), (ob, pb) in zip(a, b):
        if oa != ob or len(pa) != len(pb):
            return None
        for x, y in zip(pa, pb):
            worst = max(worst, abs(x[0] - y[0]), abs(x[1] - y[1]))
    return worst


def contour_difference(ours, theirs, rotate):
    a, b = as_points(ours), as_points(theirs)
    if not rotate:
        return difference(a, b)
    best = None
    for k in range(len(b)):
        d = difference(a, b[k:] + b[:k])
        if d is not None and (best is None or d < best):
            best = d
    return best


def locations(font):
    axes = [a.axisTag for a in font["fvar"].axes]
    peaks = []
    if "CFF2" in font:
        store = font["CFF2"].cff.topDictIndex[0].VarStore.otVarStore
        for region in store.VarRegionList.Region:
            peaks.append({axes[i]: r.PeakCoord for i, r in enumerate(region.VarRegionAxis)})
    else:
        seen = set()
        for variations in font["gvar"].variations.values():
            for v in variations:
                key = tuple(sorted((t, c[1]) for t, c in v.axes.items()))
                if key not in seen:
                    seen.add(key)
                    peaks.append(dict(key))
    full = lambda d: {t: d.get(t, 0.0) for t in axes}
    masters = [full({})] + [full(p) for p in peaks]
    between = [{t: m[t] / 2 for t in axes} for m in masters[1:3]]
    if len(masters) > 2:
        between.append({t: (masters[1][t] + masters[2][t]) / 2 for t in axes})
    else:
        between.append({t: masters[1][t] / 4 for t in axes})
    return masters, between[:3]


def draw(font, name, location, cubic):
    rec = RecordingPen()
    glyphs = font.getGlyphSet(location=location, normalized=True)
    if cubic:
        decomposed = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(decomposed)
        decomposed.replay(CubicPen(ReverseContourPen(rec)))
    else:
        glyphs[name].draw(rec)
    return contours(rec)


def main():
    args = sys.argv[1:]
    cubic = "--cubic" in args
    args = [a for a in args if a != "--cubic"]
    limit = None
    if "--glyphs" in args:
        i = args.index("--glyphs")
        limit = int(args[i + 1])
        del args[i:i + 2]
    ots = subprocess.run(["ots-sanitize", args[0]], capture_output=True, text=True)
    print("ots ok" if ots.returncode == 0 else "ots failed " + (ots.stdout + ots.stderr).strip().replace("\n", " | "))
    ours, source = TTFont(args[0]), TTFont(args[1])
    masters, between = locations(source)
    order = source.getGlyphOrder()
    if ours.getGlyphOrder() and len(ours.getGlyphOrder()) != len(order):
        print("glyph count", len(ours.getGlyphOrder()), len(order))
        return 1
    names = order if limit is None else order[:limit]
    ours_names = ours.getGlyphOrder()
    ok = True
    for label, group in (("master", masters), ("between", between)):
        worst, where = 0.0, ""
        for location in group:
            for index, name in enumerate(names):
                a = draw(ours, ours_names[index], location, False)
                b = draw(source, name, location, cubic)
                if index == 0 and not b:
                    continue  # the export draws an empty .notdef
                if len(a) != len(b):
                    print("mismatch", name, location, len(a), len(b))
                    ok = False
                    continue
                for ca, cb in zip(a, b):
                    d = contour_difference(ca, cb, cubic)
                    if d is None:
                        print("mismatch", name, location)
                        ok = False
                        break
                    if d > worst:
                        worst, where = d, f" ({name} at {location})"
        print(f"{label} {round(worst, 4)}{where}")
    print("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
