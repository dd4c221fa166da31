#!/usr/bin/python3
"""Prints, one a line in glyph order, every glyph of a TrueType font as
"name advance lsb xMin xMax" from hmtx and glyf; a glyph without outlines
shows "-" for xMin and xMax."""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    for name in font.getGlyphOrder():
        advance, lsb = hmtx[name]
        glyph = glyf[name]
        if glyph.numberOfContours == 0:
            bounds = "- -"
        else:
            glyph.recalcBounds(glyf)
            bounds = "%d %d" % (glyph.xMin, glyph.xMax)
        print("%s %d %d %s" % (name, advance, lsb, bounds))


if __name__ == "__main__":
    main()
