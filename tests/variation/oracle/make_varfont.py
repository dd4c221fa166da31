"""Builds the small variable TrueType fixture of the variation tests.

Two axes: wght 100..400..900 with a non-linear map to the design values
(whole user values on both sides) and wdth 75..100..125 without a map. Four
masters whose glyph outlines, advance widths and font-wide metrics differ,
built with fontTools.varLib: the font has fvar, avar, gvar, HVAR, MVAR and
STAT.

    /usr/bin/python3 make_varfont.py ../../data/variation/designspace-var.ttf
"""

import sys

from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib.builder import buildStatTable
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools import varLib

WGHT_MAP = [(100, 20), (250, 40), (400, 80), (600, 120), (900, 200)]

# name, design location, stem width, x-height, cap height, typo ascender
MASTERS = [
    ("Light", {"Weight": 20, "Width": 100}, 40, 500, 700, 800),
    ("Regular", {"Weight": 80, "Width": 100}, 80, 520, 710, 820),
    ("Bold", {"Weight": 200, "Width": 100}, 160, 540, 720, 850),
    ("Condensed", {"Weight": 80, "Width": 75}, 70, 515, 705, 810),
]


def square(stem, width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((50 + stem, 700))
    pen.lineTo((50 + stem, 0))
    pen.closePath()
    pen.moveTo((width - 50 - stem, 0))
    pen.lineTo((width - 50 - stem, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def master(name, location, stem, xheight, capheight, ascender):
    width = 600 if location["Width"] == 100 else 450
    fb = FontBuilder(1000, isTTF=True)
    glyphs = [".notdef", "H"]
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({ord("H"): "H"})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({".notdef": empty, "H": square(stem, width)})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "H": (width, 50)})
    fb.setupHorizontalHeader(ascent=ascender, descent=-200)
    fb.setupNameTable({"familyName": "Designspace Fixture", "styleName": name})
    fb.setupOS2(sTypoAscender=ascender, sTypoDescender=-200, sTypoLineGap=100 + stem // 4,
                usWinAscent=ascender + 100, usWinDescent=250, sxHeight=xheight, sCapHeight=capheight,
                ySubscriptYOffset=75 + stem // 10, yStrikeoutPosition=250 + stem // 8)
    fb.setupPost(underlinePosition=-100 - stem // 4, underlineThickness=stem // 2)
    return fb.font


def main(out):
    doc = DesignSpaceDocument()
    wght = AxisDescriptor()
    wght.name, wght.tag = "Weight", "wght"
    wght.minimum, wght.default, wght.maximum = 100, 400, 900
    wght.map = WGHT_MAP
    doc.addAxis(wght)
    wdth = AxisDescriptor()
    wdth.name, wdth.tag = "Width", "wdth"
    wdth.minimum, wdth.default, wdth.maximum = 75, 100, 125
    doc.addAxis(wdth)
    for name, location, *values in MASTERS:
        source = SourceDescriptor()
        source.font = master(name, location, *values)
        source.name = name
        source.location = location
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    buildStatTable(font, [
        dict(tag="wght", name="Weight", values=[dict(value=400, name="Regular", flags=2),
                                                 dict(value=900, name="Black")]),
        dict(tag="wdth", name="Width", values=[dict(value=100, name="Normal", flags=2)]),
    ])
    for tag in ("fvar", "avar", "gvar", "HVAR", "MVAR", "STAT"):
        assert tag in font, tag
    font.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
