#!/usr/bin/python3
"""Path data and what fontTools draws for it, the oracle of the path-data tests.

Sources: every glyph of a font turned into SVG path data by fontTools'
SVGPathPen, and every d attribute of the given SVG files. For each path it
prints two lines:
  D <path data>
  P <segments>
where the segments are what fontTools.svgLib.path.parse_path draws into a
RecordingPen: "M x y", "L x y", "C x1 y1 x2 y2 x y", "Q x1 y1 x y", "Z"
(closePath) and "E" (endPath), separated by " ; ".

Usage: svg_paths.py <font file> [<svg file>...]
       svg_paths.py --glyph <font file> <glyph name> <svg file>
The second form writes the glyph as an SVG file (font units, y flipped by a
transform, the viewBox around the glyph's bounds) and prints its D/P lines.
"""
import sys
import xml.etree.ElementTree as ET

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont


def segments(d):
    pen = RecordingPen()
    parse_path(d, pen)
    out = []
    letters = {"moveTo": "M", "lineTo": "L", "curveTo": "C", "qCurveTo": "Q", "closePath": "Z", "endPath": "E"}
    for op, args in pen.value:
        if op == "qCurveTo" and len(args) != 2:
            raise ValueError("unexpected quadratic spline in " + d)
        out.append(" ".join([letters[op]] + [repr(float(c)) for p in args for c in p]))
    return " ; ".join(out)


def emit(d):
    print("D " + d)
    print("P " + segments(d))


def glyph_svg(font_file, name, out):
    font = TTFont(font_file)
    glyphs = font.getGlyphSet()
    pen = SVGPathPen(glyphs)
    glyphs[name].draw(pen)
    d = pen.getCommands()
    g = font["glyf"][name]
    g.recalcBounds(font["glyf"])
    w, h = g.xMax - g.xMin, g.yMax - g.yMin
    with open(out, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{g.xMin} {-g.yMax} {w} {h}">\n'
                f'  <path transform="scale(1,-1)" d="{d}"/>\n</svg>\n')
    emit(d)


def main():
    if sys.argv[1] == "--glyph":
        glyph_svg(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    font = TTFont(sys.argv[1])
    glyphs = font.getGlyphSet()
    for name in font.getGlyphOrder():
        pen = SVGPathPen(glyphs)
        glyphs[name].draw(pen)
        d = pen.getCommands()
        if d:
            emit(d)
    for path in sys.argv[2:]:
        for element in ET.parse(path).iter():
            d = element.get("d")
            if d:
                emit(d)


if __name__ == "__main__":
    main()
