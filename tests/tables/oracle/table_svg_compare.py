#!/usr/bin/python3
"""Checks an SVG table written by our table class against the SVG table of
a font: fontTools decompiles our bytes (newTable("SVG ").decompile) and must
find the same glyph ranges and, inflated, the same documents in the same
order.

Arguments: the font file, a file holding our table's bytes.
Prints one "MISMATCH ..." line per difference, then "checked <n>" (the
number of documents).
"""
import sys

from fontTools.ttLib import TTFont, newTable


def main():
    font = TTFont(sys.argv[1])
    with open(sys.argv[2], "rb") as f:
        ours = newTable("SVG ")
        ours.decompile(f.read(), font)
    original = font["SVG "].docList
    if len(ours.docList) != len(original):
        print("MISMATCH %d documents, expected %d" % (len(ours.docList), len(original)))
    for i, (a, b) in enumerate(zip(ours.docList, original)):
        if (a.startGlyphID, a.endGlyphID) != (b.startGlyphID, b.endGlyphID):
            print("MISMATCH document %d glyphs %d-%d, expected %d-%d"
                  % (i, a.startGlyphID, a.endGlyphID, b.startGlyphID, b.endGlyphID))
        if a.data != b.data:
            print("MISMATCH document %d text differs" % i)
    print("checked %d" % len(ours.docList))


if __name__ == "__main__":
    main()
