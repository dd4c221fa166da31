#!/usr/bin/python3
"""Builds tests/data/tables/colr_svg_fixture.ttf: a small font with a COLR
version 1 table (two version-0 layered glyphs beside a paint graph), a CPAL
table and an SVG table holding a compressed, an uncompressed and a shared
document.

Run: /usr/bin/python3 tests/tables/oracle/table_colr_svg_fixture.py
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.S_V_G_ import SVGDocument
from fontTools.ttLib.tables import otTables as ot

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "tables", "colr_svg_fixture.ttf")


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((500, 500))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def main():
    order = [".notdef", "A", "B", "C", "D", "E", "F", "G"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41 + i: name for i, name in enumerate(order[1:])})
    fb.setupGlyf({name: square() for name in order})
    fb.setupHorizontalMetrics({name: (600, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupCPAL([[(1, 0, 0, 1), (0, 0, 1, 1), (0, 1, 0, 0.5)], [(0, 0, 0, 1), (1, 1, 1, 1), (0.5, 0.5, 0.5, 1)]])
    fb.setupCOLR(
        {
            # Version-0 layered glyphs.
            "A": [("B", 0), ("C", 1)],
            "E": [("C", 2), ("B", 0), ("D", 1)],
            # A paint graph only version 1 knows.
            "F": {
                "Format": ot.PaintFormat.PaintColrLayers,
                "Layers": [
                    {
                        "Format": ot.PaintFormat.PaintGlyph,
                        "Paint": {"Format": ot.PaintFormat.PaintSolid, "PaletteIndex": 0, "Alpha": 1.0},
                        "Glyph": "B",
                    },
                    {
                        "Format": ot.PaintFormat.PaintGlyph,
                        "Paint": {
                            "Format": ot.PaintFormat.PaintLinearGradient,
                            "ColorLine": {"ColorStop": [(0.0, 1), (1.0, 2)]},
                            "x0": 0, "y0": 0, "x1": 500, "y1": 500, "x2": 0, "y2": 500,
                        },
                        "Glyph": "C",
                    },
                ],
            },
        },
    )
    svg = newTable("SVG ")
    big = '<svg xmlns="http://www.w3.org/2000/svg" id="glyph1">' + "".join(
        '<rect x="%d" y="0" width="10" height="10"/>' % (i * 20) for i in range(40)) + "</svg>"
    small = '<svg xmlns="http://www.w3.org/2000/svg" id="glyph2"><circle r="5"/></svg>'
    shared = '<svg xmlns="http://www.w3.org/2000/svg"><g id="glyph3"/><g id="glyph4"/></svg>'
    svg.docList = [
        SVGDocument(big, 1, 1, compressed=True),
        SVGDocument(small, 2, 2, compressed=False),
        SVGDocument(shared, 3, 3, compressed=False),
        SVGDocument(shared, 4, 4, compressed=False),
    ]
    fb.font["SVG "] = svg
    fb.save(OUT)
    # The fixture must hold what the tests expect of it.
    from fontTools.ttLib import TTFont
    font = TTFont(OUT)
    assert font["COLR"].version == 1
    assert font["COLR"].table.BaseGlyphRecordCount == 2
    assert font["CPAL"].version == 0
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
