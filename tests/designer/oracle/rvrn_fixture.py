"""A small variable TrueType font for the designer's position tests.

Usage: rvrn_fixture.py OUT.ttf

Glyphs .notdef a b c x y (a to y mapped from their letters), boxes. One
weight axis (400 ... 900). Features, compiled by feaLib: "calt" has a
chained context rule x a' y whose a calls the single substitution a -> b;
"rvrn" turns a into c in a feature variation for weights 600 and above.
The font is written to a temporary name and renamed to OUT.ttf.
"""
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup a_to_b { sub a by b; } a_to_b;
feature calt { sub x a' lookup a_to_b y; } calt;
conditionset heavy { wght 600 900; } heavy;
variation rvrn heavy { sub a by c; } rvrn;
"""


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def main():
    out = sys.argv[1]
    order = [".notdef", "a", "b", "c", "x", "y"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({ord(n): n for n in order[1:]})
    builder.setupGlyf({name: box() for name in order})
    builder.setupHorizontalMetrics({name: (500, 50) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Designer Fixture", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.setupFvar([("wght", 400, 400, 900, "Weight")], [])
    addOpenTypeFeaturesFromString(builder.font, FEATURES)
    temporary = out + ".tmp"
    builder.save(temporary)
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
