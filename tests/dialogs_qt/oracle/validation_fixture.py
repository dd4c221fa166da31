"""Writes a small TrueType font whose glyphs each carry one outline problem
the validation panel reports, beside a clean one:

  clean      a square, outer contour clockwise
  reversed   the square drawn counter-clockwise
  redundant  the square with an extra on-curve point in its left edge
  duplicate  the square twice
  marginal   the square and a contour of two points
  knots      a curve whose off-curve point is given twice in a row
  extremes   an arch whose top is an off-curve point

With "variable" the font gets a weight axis (100 to 900, default 400)
whose Bold end moves every glyph's points 20 units to the right, so it has
two masters.

Usage: validation_fixture.py <output.ttf> [variable]
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates
from fontTools.ttLib.tables.TupleVariation import TupleVariation


def square(pen, points=None):
    points = points or [(100, 0), (100, 700), (600, 700), (600, 0)]
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def build(draw):
    pen = TTGlyphPen(None)
    draw(pen)
    return pen.glyph()


GLYPHS = {
    ".notdef": lambda pen: square(pen),
    "clean": lambda pen: square(pen),
    "reversed": lambda pen: square(pen, [(100, 0), (600, 0), (600, 700), (100, 700)]),
    "redundant": lambda pen: square(pen, [(100, 0), (100, 350), (100, 700), (600, 700), (600, 0)]),
    "duplicate": lambda pen: (square(pen), square(pen)),
    "marginal": lambda pen: (square(pen), pen.moveTo((700, 0)), pen.lineTo((700, 100)), pen.closePath()),
    "knots": lambda pen: (pen.moveTo((100, 0)), pen.qCurveTo((100, 700), (100, 700), (600, 700)), pen.lineTo((600, 0)),
                          pen.closePath()),
    "extremes": lambda pen: (pen.moveTo((100, 0)), pen.qCurveTo((350, 900), (600, 0)), pen.closePath()),
}


def main():
    out = sys.argv[1]
    order = list(GLYPHS)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41 + i: name for i, name in enumerate(order[1:])})
    fb.setupGlyf({name: build(draw) for name, draw in GLYPHS.items()})
    fb.setupHorizontalMetrics({name: (700, 100) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Validation Fixture", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if len(sys.argv) > 2 and sys.argv[2] == "variable":
        fb.setupFvar([("wght", 100, 400, 900, "Weight")], [])
        glyf = fb.font["glyf"]
        variations = {}
        for name in order:
            count = len(glyf[name].coordinates) + 4  # and the four phantom points
            variations[name] = [TupleVariation({"wght": (0, 1.0, 1.0)}, [(20, 0)] * count)]
        fb.setupGvar(variations)
    fb.save(out)


if __name__ == "__main__":
    main()
