#!/usr/bin/python3
"""Prints the glyph order, glyf records, hmtx entries and components of a font.

Usage: glyph_components.py FONT
Line 1: "glyf OFFSET" (byte offset of the glyf table in the file).
Then one line per glyph:
  "GID NAME START END AW LSB CONTOURS" (START, END relative to the glyf
  table; CONTOURS -1 for a composite), followed for a composite by its
  components in record order, each "NAME DX DY" appended to the line.
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], lazy=False)
offset = font.reader.tables["glyf"].offset
loca = list(font["loca"])
hmtx = font["hmtx"]
glyf = font["glyf"]
print("glyf", offset)
for gid, name in enumerate(font.getGlyphOrder()):
    aw, lsb = hmtx[name]
    g = glyf[name]
    contours = getattr(g, "numberOfContours", 0)
    fields = [str(gid), name, str(loca[gid]), str(loca[gid + 1]), str(aw), str(lsb), str(contours)]
    if g.isComposite():
        for c in g.components:
            fields += [c.glyphName, str(c.x), str(c.y)]
    print(" ".join(fields))
