"""Prints what fontTools reads of a font's glyph names: "post <format>",
then the glyph order, one name a line.

Usage: glyph_order.py FONT
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
print("post %g" % font["post"].formatType)
for name in font.getGlyphOrder():
    print(name)
