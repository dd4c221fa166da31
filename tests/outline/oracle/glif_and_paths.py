#!/usr/bin/python3
"""Checks the GLIF lines and the drawing segments the outline elements made
for glyphs of installed fonts against fontTools.

    /usr/bin/python3 glif_and_paths.py check <ours.json>
        ours.json: [{"font", "glyph", "kind", "glif", "segments"}]; prints
        "OK <font> <glyph>" or "FAIL <font> <glyph>: <reason>" per entry.
    /usr/bin/python3 glif_and_paths.py composites <font path> <count> [scaled]
        prints a JSON list of up to <count> composite glyphs:
        [{"glyph", "components": [[base, xx, xy, yx, yy, dx, dy], ...]}];
        with "scaled", only glyphs with a scaled or 2x2 component.

The GLIF text is read with glifLib into a RecordingPointPen and compared
with the font's own drawPoints: coordinates, segment types and contour
starts exactly; components by base name and transformation. The segments
("M x y", "L x y", "Q cx cy x y", "C ...", "Z") are compared with
fontTools' RecordingPen after splitting qCurveTo runs at their implied
midpoints; quadratic contours are drawn from their end, so they are
compared reversed. Both sides are cycles of segments: the comparison
allows any start and drops closing lines of zero length.
"""
import json
import os
import sys

from fontTools.pens.recordingPen import RecordingPen, RecordingPointPen
from fontTools.ttLib import TTFont
from fontTools.ufoLib.glifLib import readGlyphFromString

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/cantarell",
             "/usr/share/fonts/truetype/noto"]


def font_path(name):
    if os.path.isabs(name):
        return name
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    raise FileNotFoundError(name)


def point_contours(value):
    """Contours as lists of (x, y, segmentType); components as tuples."""
    out, cur = [], None
    for op, args, kwargs in value:
        if op == "beginPath":
            cur = []
        elif op == "addPoint":
            (x, y), seg = args[0], args[1]
            cur.append((float(x), float(y), seg))
        elif op == "endPath":
            out.append(("contour", cur))
        elif op == "addComponent":
            base, t = args[0], args[1]
            out.append(("component", base, tuple(round(float(v), 9) for v in t)))
    return out


def segments_from_pen(value):
    """RecordingPen output as contours of (start, [controls], end) segments."""
    contours, cur, start, pos = [], None, None, None
    for op, args in value:
        if op == "moveTo":
            cur, start, pos = [], args[0], args[0]
        elif op == "lineTo":
            cur.append((pos, [], args[0]))
            pos = args[0]
        elif op == "curveTo":
            cur.append((pos, list(args[:-1]), args[-1]))
            pos = args[-1]
        elif op == "qCurveTo":
            pts = list(args)
            if pts[-1] is None:  # all off-curve: a closed run without on-curve points
                pts = pts[:-1]
                mid = ((pts[-1][0] + pts[0][0]) / 2, (pts[-1][1] + pts[0][1]) / 2)
                start = pos = mid
                pts = pts + [mid]
            for i, c in enumerate(pts[:-1]):
                end = pts[-1] if i == len(pts) - 2 else ((c[0] + pts[i + 1][0]) / 2, (c[1] + pts[i + 1][1]) / 2)
                cur.append((pos, [c], end))
                pos = end
        elif op in ("closePath", "endPath"):
            if op == "closePath" and pos != start:
                cur.append((pos, [], start))
            contours.append(cur)
            cur = None
    return contours


def segments_from_ours(ops):
    contours, cur, start, pos = [], None, None, None
    for op in ops:
        parts = op.split()
        nums = [float(v) for v in parts[1:]]
        pts = [(nums[i], nums[i + 1]) for i in range(0, len(nums), 2)]
        if parts[0] == "M":
            if cur is not None:
                contours.append(cur)
            cur, start, pos = [], pts[0], pts[0]
        elif parts[0] == "Z":
            if pos != start:
                cur.append((pos, [], start))
            contours.append(cur)
            cur = None
        else:
            cur.append((pos, pts[:-1], pts[-1]))
            pos = pts[-1]
    if cur is not None:
        contours.append(cur)
    return contours


def norm(seg):
    (sx, sy), ctrl, (ex, ey) = seg
    return ((float(sx), float(sy)), tuple((float(x), float(y)) for x, y in ctrl), (float(ex), float(ey)))


def reverse(contour):
    return [(e, list(reversed(c)), s) for s, c, e in reversed(contour)]


def drop_empty_lines(contour):
    return [s for s in contour if s[1] or s[0] != s[2]]


def same_cycle(a, b):
    a = [norm(s) for s in drop_empty_lines(a)]
    b = [norm(s) for s in drop_empty_lines(b)]
    if len(a) != len(b):
        return False
    if not a:
        return True
    return any(a == b[k:] + b[:k] for k in range(len(b)))


def check(entries):
    fonts = {}
    for e in entries:
        name, glyph = e["font"], e["glyph"]
        if name not in fonts:
            fonts[name] = TTFont(font_path(name))
        gs = fonts[name].getGlyphSet()
        reasons = []

        theirs = RecordingPointPen()
        gs[glyph].drawPoints(theirs)
        mine = RecordingPointPen()
        readGlyphFromString(e["glif"], glyphObject=None, pointPen=mine)
        a, b = point_contours(mine.value), point_contours(theirs.value)
        if a != b:
            reasons.append("GLIF %s != font %s" % (a[:3], b[:3]))

        if "segments" in e:
            pen = RecordingPen()
            gs[glyph].draw(pen)
            ref = segments_from_pen(pen.value)
            ours = segments_from_ours(e["segments"])
            if e["kind"] == "quadratic":
                ours = [reverse(c) for c in ours]
            if len(ref) != len(ours):
                reasons.append("%d contours drawn, font has %d" % (len(ours), len(ref)))
            else:
                for i, (x, y) in enumerate(zip(ours, ref)):
                    if not same_cycle(x, y):
                        reasons.append("contour %d: %s != %s" % (i, x[:3], y[:3]))
        print(("OK %s %s" % (name, glyph)) if not reasons else ("FAIL %s %s: %s" % (name, glyph, "; ".join(reasons))))


def composites(path, count, scaled_only):
    font = TTFont(path)
    glyf = font["glyf"]
    out = []
    for name in font.getGlyphOrder():
        g = glyf[name]
        if not g.isComposite():
            continue
        comps = []
        for c in g.components:
            xx, xy, yx, yy = 1.0, 0.0, 0.0, 1.0
            if hasattr(c, "transform"):
                (xx, xy), (yx, yy) = c.transform
            comps.append([c.glyphName, float(xx), float(xy), float(yx), float(yy), float(c.x), float(c.y)])
        if scaled_only and all(c[1:5] == [1.0, 0.0, 0.0, 1.0] for c in comps):
            continue
        out.append({"glyph": name, "components": comps})
        if len(out) >= count:
            break
    print(json.dumps(out))


def main():
    if sys.argv[1] == "check":
        with open(sys.argv[2]) as f:
            check(json.load(f))
    elif sys.argv[1] == "composites":
        composites(font_path(sys.argv[2]), int(sys.argv[3]), len(sys.argv) > 4 and sys.argv[4] == "scaled")


if __name__ == "__main__":
    main()
