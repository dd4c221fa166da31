#!/usr/bin/python3
"""FontForge's intersect() of Cantarell letters with a copy of themselves moved
by (13, 7), for the merge tests.

Prints JSON: {"glyphs": [{"name", "contours": [[x, y, on, ...], ...], "area"}]}:
the letter's cubic contours as fontTools reads them from the CFF outlines, and
the area (fontTools' AreaPen, absolute) of FontForge's intersect() of the
letter together with its moved copy (python3-fontforge).
"""
import json
import sys

import fontforge
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"
SHIFT = (13, 7)
LETTERS = "ABCDEGOPQRSabdegopqs"


def contours_of(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours, current = [], []
    for op, args in pen.value:
        if op == "moveTo":
            current = [[args[0][0], args[0][1], 1]]
        elif op == "lineTo":
            current.append([args[0][0], args[0][1], 1])
        elif op == "curveTo":
            current += [[args[0][0], args[0][1], 0], [args[1][0], args[1][1], 0], [args[2][0], args[2][1], 1]]
        elif op in ("closePath", "endPath"):
            if len(current) > 1 and current[0][:2] == current[-1][:2] and current[-1][2] == 1:
                current.pop()
            contours.append([v for p in current for v in p])
            current = []
    return contours


def fontforge_intersection(contours):
    font = fontforge.font()
    g = font.createChar(-1, "g")
    layer = fontforge.layer()
    layer.is_quadratic = False
    for dx, dy in ((0, 0), SHIFT):
        for flat in contours:
            c = fontforge.contour()
            c.is_quadratic = False
            for i in range(0, len(flat), 3):
                c += fontforge.point(flat[i] + dx, flat[i + 1] + dy, flat[i + 2] != 0)
            c.closed = True
            layer += c
    g.foreground = layer
    g.intersect()
    pen = AreaPen()
    g.draw(pen)
    font.close()
    return abs(pen.value)


def main():
    font = TTFont(FONT)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    out = []
    for ch in LETTERS:
        name = cmap[ord(ch)]
        contours = contours_of(glyph_set, name)
        out.append({"name": name, "contours": contours, "area": fontforge_intersection(contours)})
    json.dump({"glyphs": out}, sys.stdout)


if __name__ == "__main__":
    main()
