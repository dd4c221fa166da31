#!/usr/bin/python3
"""Writes a TrueType collection of small fonts for the opening tests.

usage: make_collection.py OUT.ttc COUNT [DAMAGED_MEMBER]

Each member is a tiny TrueType font ("Member N", a .notdef and "A"). With
DAMAGED_MEMBER the 'head' entry of that member's table directory points past
the end of the file, so that member cannot be read while the others can.
"""
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection


def member(n):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "A"])
    fb.setupCharacterMap({0x41: "A"})
    glyphs = {}
    for name, width in ((".notdef", 500), ("A", 600 + n)):
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0))
        pen.lineTo((50, 700))
        pen.lineTo((width - 50, 700))
        pen.lineTo((width - 50, 0))
        pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({".notdef": (500, 50), "A": (600 + n, 50)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Member %d" % n, "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    return fb.font


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    damaged = int(sys.argv[3]) if len(sys.argv) > 3 else -1
    collection = TTCollection()
    collection.fonts = [member(n) for n in range(count)]
    collection.save(out, shareTables=False)
    if damaged < 0:
        return
    data = bytearray(open(out, "rb").read())
    offset = struct.unpack(">I", data[12 + 4 * damaged:16 + 4 * damaged])[0]
    num_tables = struct.unpack(">H", data[offset + 4:offset + 6])[0]
    for t in range(num_tables):
        entry = offset + 12 + 16 * t
        if data[entry:entry + 4] == b"head":
            struct.pack_into(">I", data, entry + 8, len(data) + 4096)
    open(out, "wb").write(bytes(data))


if __name__ == "__main__":
    main()
