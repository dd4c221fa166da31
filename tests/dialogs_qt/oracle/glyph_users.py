#!/usr/bin/python3
"""Prints, one a line in glyph order, the glyphs of a TrueType font whose
glyf entry places the given glyph as a component (direct users only)."""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    wanted = set(sys.argv[2:])
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite() and any(c.glyphName in wanted for c in glyph.components):
            print(name)


if __name__ == "__main__":
    main()
