"""Writes tests/data/export/gpos-latn.ttf: a small TrueType font with a GPOS
table only (kerning and a contextual positioning of two glyphs under latn,
so its usMaxContext is 2) and no GSUB. An export gives the GSUB part the
script latn as well.

Run with: python3 tests/export/oracle/gpos_latn_fixture.py
"""
import os

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib.maxContextCalc import maxCtxFont
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "export", "gpos-latn.ttf")

ORDER = [".notdef", "A", "V", "T", "o"]
CMAP = {0x41: "A", 0x56: "V", 0x54: "T", 0x6F: "o"}
FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature kern { pos A V -80; pos V A -70; } kern;
feature dist { pos T o' 30 A; } dist;
table GDEF { GlyphClassDef [A V T o], , , ; } GDEF;
"""


def box(size):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, size))
    pen.lineTo((50 + size // 2, size))
    pen.lineTo((50 + size // 2, 0))
    pen.closePath()
    return pen.glyph()


def main():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    fb.setupGlyf({name: box(300 + 20 * i) for i, name in enumerate(ORDER)})
    fb.setupHorizontalMetrics({name: (600, 50) for name in ORDER})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "GPOS Latn Test", "styleName": "Regular",
                       "uniqueFontIdentifier": "GPOSLatnTest-Regular", "fullName": "GPOS Latn Test Regular",
                       "psName": "GPOSLatnTest-Regular", "version": "Version 1.000"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, FEATURES)
    fb.font["OS/2"].usMaxContext = maxCtxFont(fb.font)
    fb.save(OUT)


if __name__ == "__main__":
    main()
