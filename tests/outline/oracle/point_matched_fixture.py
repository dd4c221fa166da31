#!/usr/bin/python3
"""Writes tests/data/outline/point_matched.ttf: a small TrueType font whose
composite glyphs place components by matching points (ARGS_ARE_XY_VALUES
clear), which no installed font does. Run once; the output is committed.

    /usr/bin/python3 tests/outline/oracle/point_matched_fixture.py tests/data/outline/point_matched.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def shape(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def component(name, first=None, second=None, x=0, y=0, transform=None):
    c = GlyphComponent()
    c.glyphName = name
    if first is None:
        c.x, c.y = x, y
        c.flags = 0
    else:
        c.firstPt, c.secondPt = first, second
        c.flags = 0
    if transform:
        c.transform = transform
    return c


def composite(components):
    g = Glyph()
    g.numberOfContours = -1
    g.components = components
    return g


def main():
    names = [".notdef", "base", "mark", "dot", "combo", "twice", "scaled"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    glyphs = {
        ".notdef": shape([(0, 0), (0, 500), (400, 500), (400, 0)]),
        "base": shape([(100, 0), (100, 600), (500, 600), (500, 0)]),
        "mark": shape([(0, 0), (60, 120), (120, 0)]),
        "dot": shape([(10, 10), (10, 40), (40, 40), (40, 10)]),
        # mark's point 1 (60, 120) onto base's point 2 (500, 600)
        "combo": composite([component("base", x=0, y=0), component("mark", 2, 1)]),
        # a second match onto a point of the first matched component
        "twice": composite([component("base", x=30, y=-20), component("mark", 1, 0), component("dot", 5, 2)]),
        # a scaled component matched by points
        "scaled": composite([component("base"), component("mark", 0, 2, transform=[[0.5, 0], [0, 1.5]])]),
    }
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (600, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Matched", "styleName": "Regular"})
    fb.setupCharacterMap({})
    fb.setupOS2()
    fb.setupPost()
    fb.save(sys.argv[1])


if __name__ == "__main__":
    main()
