#!/usr/bin/python3
"""Prints the names of the composite glyphs of a TrueType font (glyf
entries made of components), one a line, in glyph order.

usage: composite_glyphs.py FONT
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        if glyf[name].isComposite():
            print(name)


if __name__ == "__main__":
    main()
