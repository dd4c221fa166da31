"""Writes tests/data/tables/autoname.ttf: a small TrueType font whose
unmapped glyphs are produced by GSUB substitutions (smcp twice from "a",
c2sc from "A", a liga of f and i) and three unmapped glyphs nothing
produces. The unmapped glyphs carry names that spell no code point, so an
automatic naming run has to derive their names from the layout.
And tests/data/tables/autoname-arabic.ttf: lam and alef with their init
and fina forms (single substitutions) and the rlig ligature of the two
forms, every form unmapped and named without meaning.

Run with: python3 tests/tables/oracle/naming_fixture.py
"""
import os

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "tables", "autoname.ttf")
OUT_ARABIC = os.path.join(HERE, "..", "..", "data", "tables", "autoname-arabic.ttf")

ORDER = [".notdef", "A", "a", "f", "i", "b", "sc1", "sc2", "lig3", "sc4", "zz5", "zz6", "zz7"]
CMAP = {0x41: "A", 0x61: "a", 0x66: "f", 0x69: "i", 0x62: "b"}
FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature smcp { sub a by sc1; } smcp;
feature smcp { lookup second { sub a by sc4; } second; } smcp;
feature c2sc { sub A by sc2; } c2sc;
feature liga { sub f i by lig3; } liga;
"""

ORDER_ARABIC = [".notdef", "lam", "alef", "zz3", "zz4", "zz5"]
CMAP_ARABIC = {0x644: "lam", 0x627: "alef"}
FEATURES_ARABIC = """
languagesystem DFLT dflt;
languagesystem arab dflt;
feature init { sub lam by zz3; } init;
feature fina { sub alef by zz4; } fina;
feature rlig { sub zz3 zz4 by zz5; } rlig;
"""


def box(size):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, size))
    pen.lineTo((50 + size // 2, size))
    pen.lineTo((50 + size // 2, 0))
    pen.closePath()
    return pen.glyph()


def build(order, cmap, features, out):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: box(300 + 20 * i) for i, name in enumerate(order)})
    fb.setupHorizontalMetrics({name: (600, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "AutoName Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, features)
    fb.save(out)


def main():
    build(ORDER, CMAP, FEATURES, OUT)
    build(ORDER_ARABIC, CMAP_ARABIC, FEATURES_ARABIC, OUT_ARABIC)


if __name__ == "__main__":
    main()
