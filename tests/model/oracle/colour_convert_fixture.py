#!/usr/bin/python3
"""Builds tests/data/model/colour_convert_fixture.ttf for the colour
conversion tests: COLR version 0 and CPAL with two palettes of four entries
(entry 3 of the first opaque red, entry 1 with alpha 128, entry 2 with alpha
0), layers in the text colour 0xFFFF, an empty layer glyph, a layer glyph of
quadratic curves with implied on-curve points, a glyph that is one of its own
layers, and a layer glyph that places its colour glyph as a component.

Run: /usr/bin/python3 tests/model/oracle/colour_convert_fixture.py
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "model", "colour_convert_fixture.ttf")


def square(x0, y0, size):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y0 + size))
    pen.lineTo((x0 + size, y0 + size))
    pen.lineTo((x0 + size, y0))
    pen.closePath()
    return pen.glyph()


def ring():
    # Two quadratic contours; the odd coordinates put implied on-curve
    # points on halves.
    pen = TTGlyphPen(None)
    pen.moveTo((251, 0))
    pen.qCurveTo((500, 1), (501, 250), (499, 501), (250, 499))
    pen.qCurveTo((1, 500), (0, 251))
    pen.qCurveTo((3, 3), (251, 0))
    pen.closePath()
    pen.moveTo((150, 250))
    pen.lineTo((250, 351))
    pen.qCurveTo((353, 249), (250, 149))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def composite(glyphs, base, offset):
    pen = TTGlyphPen(glyphs)
    pen.addComponent(base, (1, 0, 0, 1, offset, 0))
    return pen.glyph()


def main():
    order = [".notdef", "A", "B", "C", "D", "E", "square", "ring", "empty", "onA"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A", 0x42: "B", 0x43: "C", 0x44: "D", 0x45: "E"})
    glyphs = {
        ".notdef": square(50, 0, 400),
        "A": square(0, 0, 600),
        "B": square(10, 10, 300),
        "C": square(100, 100, 200),
        "D": ring(),
        "E": square(0, 0, 100),
        "square": square(20, 30, 500),
        "ring": ring(),
        "empty": empty(),
    }
    glyphs["onA"] = composite(glyphs, "E", 40)
    fb.setupGlyf(glyphs)
    # Side bearings equal to the glyphs' xMin, so drawings need no shift.
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({name: (600, getattr(glyf[name], "xMin", 0)) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Colour Convert", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupCPAL([
        [(0, 0, 0, 1), (0, 0, 1, 128 / 255), (0, 1, 0, 0), (1, 0, 0, 1)],
        [(1, 1, 1, 1), (0.2, 0.4, 0.6, 1), (1, 0.5, 0, 64 / 255), (0, 0, 1, 1)],
    ])
    fb.setupCOLR(
        {
            "A": [("square", 3), ("ring", 1), ("empty", 0xFFFF), ("square", 2)],
            "B": [("ring", 0xFFFF), ("square", 0)],
            # C is one of its own layers, between two others.
            "C": [("square", 1), ("C", 3), ("ring", 0xFFFF)],
            # E's second layer places E itself.
            "E": [("ring", 0), ("onA", 3)],
        },
        version=0,
    )
    fb.save(OUT)
    font = TTFont(OUT)
    assert font["COLR"].version == 0
    assert len(font["CPAL"].palettes) == 2
    assert font["CPAL"].palettes[0][1].alpha == 128
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
