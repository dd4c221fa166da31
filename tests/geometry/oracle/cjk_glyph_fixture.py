#!/usr/bin/python3
"""Writes tests/data/geometry/noto_cjk_glyphs.json: the cubic outlines of
many-contour CJK glyphs of Noto Sans CJK (Debian package fonts-noto-cjk), for
the overlap-removal benchmark and the region checks of boolean operations.
Run once; the output is committed.

    /usr/bin/python3 tests/geometry/oracle/cjk_glyph_fixture.py tests/data/geometry/noto_cjk_glyphs.json

With --bounds instead of a target file, prints the fontTools bounding boxes
(curve extremes and all points) of the same glyphs, read from the font, as
JSON: {glyph name: {"ink": [xMin, yMin, xMax, yMax], "points": [...]}}.

Each glyph: its character, glyph name, contour count and contours; a contour is
a flat list x0, y0, on0, x1, y1, on1, ... (on = 1 for an on-curve point) in
font order, closed, with the closing point not repeated.
"""
import json
import sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTCollection

FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
# Dense characters: many strokes, many contours, stroke ends close together.
CHARS = "龍鬱驚響聾靈鷹讓纏麟鑑觀襲議轟競嚴艦蠻鐵籠顯權聽"


def contours_of(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours = []
    cur = None
    for op, args in pen.value:
        if op == "moveTo":
            cur = [(args[0], 1)]
        elif op == "lineTo":
            cur.append((args[0], 1))
        elif op == "curveTo":
            if len(args) != 3:
                raise ValueError(f"{name}: curveTo with {len(args)} points")
            cur += [(args[0], 0), (args[1], 0), (args[2], 1)]
        elif op == "qCurveTo":
            raise ValueError(f"{name}: quadratic data in a CFF font")
        elif op in ("closePath", "endPath"):
            # The pen repeats the start point as the last one when the contour
            # ends with a curve back to it; the contour closes implicitly.
            if len(cur) > 1 and cur[-1] == cur[0]:
                cur.pop()
            contours.append(cur)
            cur = None
    out = []
    for c in contours:
        flat = []
        for (x, y), on in c:
            flat += [round(x), round(y), on]
        out.append(flat)
    return out


def print_bounds(font, cmap, glyph_set):
    out = {}
    for ch in CHARS:
        name = cmap[ord(ch)]
        ink, points = BoundsPen(glyph_set), ControlBoundsPen(glyph_set)
        glyph_set[name].draw(ink)
        glyph_set[name].draw(points)
        out[name] = {"ink": list(ink.bounds), "points": list(points.bounds)}
    json.dump(out, sys.stdout)


def main():
    target = sys.argv[1]
    font = TTCollection(FONT).fonts[0]
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    if target == "--bounds":
        print_bounds(font, cmap, glyph_set)
        return
    glyphs = []
    for ch in CHARS:
        name = cmap[ord(ch)]
        contours = contours_of(glyph_set, name)
        glyphs.append({"char": ch, "name": name, "contourCount": len(contours), "contours": contours})
    data = {
        "source": "NotoSansCJK-Regular.ttc, font 0 (" + str(font["name"].getDebugName(4)) + ")",
        "unitsPerEm": font["head"].unitsPerEm,
        "glyphs": glyphs,
    }
    with open(target, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
