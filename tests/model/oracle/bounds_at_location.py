"""Glyph extremes of a variable font at a design-space location, by fontTools:
every glyph of getGlyphSet(location=...) drawn into a ControlBoundsPen (the
box of all points, off-curve ones included).

usage: bounds_at_location.py FONT TAG=VALUE...

Lines:
  box SIDE VALUE GLYPH...   the font box side (xMin yMin xMax yMax) and the
                            glyph indexes reaching it (values rounded)
  hhea FIELD VALUE          advanceWidthMax, minLeftSideBearing,
                            minRightSideBearing, xMaxExtent from the rounded
                            advances and boxes of the glyphs with outlines
"""
import sys

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    location = {}
    for arg in sys.argv[2:]:
        tag, value = arg.split("=")
        location[tag] = float(value)
    glyphs = font.getGlyphSet(location=location)
    boxes, widths = [], []
    for name in font.getGlyphOrder():
        pen = ControlBoundsPen(glyphs)
        glyphs[name].draw(pen)
        boxes.append(None if pen.bounds is None else tuple(round(v) for v in pen.bounds))
        widths.append(round(glyphs[name].width))
    drawn = [i for i, b in enumerate(boxes) if b is not None]
    for side, k, pick in (("xMin", 0, min), ("yMin", 1, min), ("xMax", 2, max), ("yMax", 3, max)):
        value = pick(boxes[i][k] for i in drawn)
        print("box", side, value, *[i for i in drawn if boxes[i][k] == value])
    print("hhea advanceWidthMax", max(widths))
    print("hhea minLeftSideBearing", min(boxes[i][0] for i in drawn))
    print("hhea minRightSideBearing", min(widths[i] - boxes[i][2] for i in drawn))
    print("hhea xMaxExtent", max(boxes[i][2] for i in drawn))


main()
