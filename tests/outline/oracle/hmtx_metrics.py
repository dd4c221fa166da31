#!/usr/bin/python3
"""Prints where each glyph's glyf record lies and its hmtx entry.

Usage: hmtx_metrics.py FONT
Line 1: "glyf OFFSET" (byte offset of the glyf table in the file).
Then one line per glyph: "GID START END AW LSB CONTOURS", START and END
relative to the glyf table, CONTOURS -1 for a composite.
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], lazy=False)
reader = font.reader
offset = reader.tables["glyf"].offset
loca = list(font["loca"])
hmtx = font["hmtx"]
glyf = font["glyf"]
print("glyf", offset)
for gid, name in enumerate(font.getGlyphOrder()):
    aw, lsb = hmtx[name]
    g = glyf[name]
    contours = getattr(g, "numberOfContours", 0)
    print(gid, loca[gid], loca[gid + 1], aw, lsb, contours)
