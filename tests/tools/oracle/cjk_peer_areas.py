#!/usr/bin/python3
"""Peer results for the glyphs of tests/data/geometry/noto_cjk_glyphs.json, each
alone and with a copy of itself moved by (13, 7).

Prints JSON: {"glyphs": [{"name", "fontforgeAlone", "fontforgeWithCopy",
"booleanOperations": {"union", "intersection", "difference", "xor"}}]}:
areas (fontTools' AreaPen, absolute) of FontForge's removeOverlap() of the
glyph alone and of the glyph with its copy (python3-fontforge), and of
booleanOperations' four operations of the glyph (subject) against the copy
(clip) (python3-booleanoperations).
"""
import json
import os
import sys

import fontforge
from booleanOperations.booleanGlyph import BooleanGlyph
from fontTools.pens.areaPen import AreaPen

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "..", "data", "geometry", "noto_cjk_glyphs.json")
SHIFT = (13, 7)


def contours_of(flat_list, dx, dy):
    result = []
    for flat in flat_list:
        result.append([(flat[i] + dx, flat[i + 1] + dy, flat[i + 2] != 0) for i in range(0, len(flat), 3)])
    return result


def boolean_glyph(contours):
    g = BooleanGlyph()
    pen = g.getPointPen()
    for pts in contours:
        pen.beginPath()
        n = len(pts)
        for i, (x, y, on) in enumerate(pts):
            if not on:
                pen.addPoint((x, y))
            else:
                prev_on = pts[(i - 1) % n][2]
                pen.addPoint((x, y), "line" if prev_on else "curve")
        pen.endPath()
    return g


def area(drawable):
    pen = AreaPen()
    drawable.draw(pen)
    return abs(pen.value)


def fontforge_area(contour_sets):
    font = fontforge.font()
    g = font.createChar(-1, "g")
    layer = fontforge.layer()
    layer.is_quadratic = False
    for contours in contour_sets:
        for pts in contours:
            c = fontforge.contour()
            c.is_quadratic = False
            for x, y, on in pts:
                c += fontforge.point(x, y, on)
            c.closed = True
            layer += c
    g.foreground = layer
    g.removeOverlap()
    result = area(g)
    font.close()
    return result


def main():
    with open(FIXTURE, encoding="utf-8") as f:
        data = json.load(f)
    out = []
    for g in data["glyphs"]:
        a = contours_of(g["contours"], 0, 0)
        b = contours_of(g["contours"], *SHIFT)
        out.append({
            "name": g["name"],
            "fontforgeAlone": fontforge_area([a]),
            "fontforgeWithCopy": fontforge_area([a, b]),
            # Fresh operands for every operation: BooleanGlyph's union appends
            # the other operand's contours to its own list.
            "booleanOperations": {
                "union": area(boolean_glyph(a) | boolean_glyph(b)),
                "intersection": area(boolean_glyph(a) & boolean_glyph(b)),
                "difference": area(boolean_glyph(a) % boolean_glyph(b)),
                "xor": area(boolean_glyph(a) ^ boolean_glyph(b)),
            },
        })
    json.dump({"glyphs": out}, sys.stdout)


if __name__ == "__main__":
    main()
