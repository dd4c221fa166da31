#!/usr/bin/python3
"""Writes tests/data/geometry_contours.json: the contours of a few glyphs of
DejaVu Sans (quadratic) and Cantarell (cubic) with fontTools' BoundsPen and
ControlBoundsPen boxes. Run once; the output is committed.

    /usr/bin/python3 tests/geometry/oracle/contour_fixtures.py tests/data/geometry_contours.json
"""
import json
import sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

GLYPHS = ["a", "g", "o", "s", "S", "B", "Q", "e", "zero", "eight", "dollar", "at", "ampersand", "percent", "R"]


def quadratic_contours(font, name):
    glyf = font["glyf"]
    g = glyf[name]
    coords, ends, flags = g.getCoordinates(glyf)
    contours = []
    start = 0
    for end in ends:
        contours.append([[float(coords[i][0]), float(coords[i][1]), bool(flags[i] & 1)] for i in range(start, end + 1)])
        start = end + 1
    return contours


def cubic_contours(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours = []
    cur = None
    for op, args in pen.value:
        if op == "moveTo":
            cur = [[float(args[0][0]), float(args[0][1]), True]]
        elif op == "lineTo":
            cur.append([float(args[0][0]), float(args[0][1]), True])
        elif op == "curveTo":
            (x1, y1), (x2, y2), (x3, y3) = args
            cur += [[float(x1), float(y1), False], [float(x2), float(y2), False], [float(x3), float(y3), True]]
        elif op in ("closePath", "endPath"):
            # A contour that returns to its start repeats the first point last.
            if len(cur) > 1 and cur[-1][:2] == cur[0][:2] and cur[-1][2]:
                cur.pop()
            contours.append(cur)
            cur = None
    return contours


def boxes(glyph_set, name):
    b = BoundsPen(glyph_set)
    glyph_set[name].draw(b)
    c = ControlBoundsPen(glyph_set)
    glyph_set[name].draw(c)
    return list(b.bounds), list(c.bounds)


def main():
    out = []
    for path, kind in (("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "quadratic"),
                       ("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "cubic")):
        font = TTFont(path)
        glyph_set = font.getGlyphSet()
        cmap = font.getBestCmap()
        names = {v: v for v in cmap.values()}
        for g in GLYPHS:
            if g not in names:
                continue
            contours = quadratic_contours(font, g) if kind == "quadratic" else cubic_contours(glyph_set, g)
            bounds, control = boxes(glyph_set, g)
            out.append({"font": path.rsplit("/", 1)[1], "glyph": g, "kind": kind, "contours": contours,
                        "bounds": bounds, "controlBounds": control})
    with open(sys.argv[1], "w") as f:
        json.dump(out, f, indent=None, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
