#!/usr/bin/python3
"""Dumps each outlined glyph's hmtx side bearing, point box and points.

    /usr/bin/python3 hor_diff_dump.py FONT

One line per glyph with contours or components, in glyph order:
"GID NAME LSB XMIN x,y;x,y;..." with the hmtx left side bearing, the
smallest x of the points and fontTools' getCoordinates (composites
resolved). XMIN is computed, not the record's stored xMin: ten glyphs of
DejaVu Sans store one unit less.
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
glyf = font["glyf"]
hmtx = font["hmtx"]
for gid, name in enumerate(font.getGlyphOrder()):
    g = glyf[name]
    if g.numberOfContours == 0:
        continue
    coords, _, _ = g.getCoordinates(glyf)
    points = ";".join("%d,%d" % (x, y) for x, y in coords)
    print(gid, name, hmtx[name][1], min(x for x, _ in coords), points)
