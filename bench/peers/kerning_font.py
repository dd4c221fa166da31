#!/usr/bin/python3
"""The synthetic kerning font of the feature-file writer benchmark.

Usage: kerning_font.py OUT.ttf

1300 box glyphs g0 to g1299 and a kern feature of 20,000 glyph pairs and 500
class pairs (50 left classes of 10 glyphs, 50 right classes of 16), 100,000
pairs in all, compiled with feaLib. Prints nothing.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def main():
    order = [".notdef"] + ["g%d" % i for i in range(1300)]
    text = ["languagesystem DFLT dflt;"]
    for c in range(50):
        text.append("@L%d = [%s];" % (c, " ".join("g%d" % (c * 10 + g) for g in range(10))))
        text.append("@R%d = [%s];" % (c, " ".join("g%d" % (500 + c * 16 + g) for g in range(16))))
    text.append("feature kern {")
    for p in range(20000):
        text.append("pos g%d g%d %d;" % (p % 1000, (p // 1000) * 37 % 1000, -(p % 90) - 1))
    text.append("subtable;")
    for p in range(500):
        text.append("pos @L%d @R%d %d;" % (p % 50, p // 10, -(p % 70) - 5))
    text.append("} kern;")
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({})
    builder.setupGlyf({name: box() for name in order})
    builder.setupHorizontalMetrics({name: (500, 50) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Kerning", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    addOpenTypeFeaturesFromString(builder.font, "\n".join(text))
    builder.save(sys.argv[1])


main()
