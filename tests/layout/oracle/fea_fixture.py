"""A small TrueType font with box glyphs and layout features from feature-file text.

Usage: fea_fixture.py OUT.ttf GLYPHS FEATURES [selfcall]

GLYPHS is a space-separated list of NAME or NAME=HEX (the code point that maps
to the glyph); .notdef comes first by itself. A name ending in "mark" gets
advance 0 (its box left of its origin), every other glyph 500; each glyph is
a box. FEATURES is feature-file source (feaLib), GDEF classes
included where the fixture needs them. With "selfcall" every nested lookup
record of a GSUB lookup is made to call that lookup itself (feature files
cannot say so). Prints nothing; the font is written to OUT.ttf.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(width):
    pen = TTGlyphPen(None)
    left, right = (50, width - 50) if width > 0 else (-150, -50)
    pen.moveTo((left, 0))
    pen.lineTo((left, 700))
    pen.lineTo((right, 700))
    pen.lineTo((right, 0))
    pen.closePath()
    return pen.glyph()


def records(table):
    """Every SubstLookupRecord below an otTables object."""
    found = list(getattr(table, "SubstLookupRecord", None) or [])
    for name, value in vars(table).items():
        if name == "SubstLookupRecord":
            continue
        for item in value if isinstance(value, list) else [value]:
            if hasattr(item, "__dict__") and type(item).__module__.endswith("otTables"):
                found += records(item)
    return found


def call_themselves(font):
    for index, lookup in enumerate(font["GSUB"].table.LookupList.Lookup):
        for subtable in lookup.SubTable:
            for record in records(subtable):
                record.LookupListIndex = index


def main():
    out, glyph_spec, features = sys.argv[1:4]
    order = [".notdef"]
    cmap = {}
    for item in glyph_spec.split():
        name, _, code = item.partition("=")
        order.append(name)
        if code:
            cmap[int(code, 16)] = name
    widths = {name: (0 if name.endswith("mark") else 500) for name in order}
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf({name: box(widths[name]) for name in order})
    builder.setupHorizontalMetrics({name: (widths[name], 50 if widths[name] else -150) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    addOpenTypeFeaturesFromString(builder.font, features)
    if sys.argv[4:5] == ["selfcall"]:
        call_themselves(builder.font)
    builder.save(out)


if __name__ == "__main__":
    main()
