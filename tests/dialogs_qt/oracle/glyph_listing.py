"""Prints a font's encoded glyphs as fontTools reads them: one line per
cmap entry of getBestCmap() from U+0020 on, "glyph index,code point
(decimal),advance width" from the glyph order and hmtx, ordered by code
point.

Usage: glyph_listing.py FONT
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
order = {name: index for index, name in enumerate(font.getGlyphOrder())}
hmtx = font["hmtx"]
for code, name in sorted(font.getBestCmap().items()):
    if code >= 0x20:
        print("%d,%d,%d" % (order[name], code, hmtx[name][0]))
