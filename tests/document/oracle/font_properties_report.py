#!/usr/bin/python3
"""The values of the font properties report recomputed by fontTools.

Prints a JSON object: maxp's recalculated point, contour and component
figures, the longest glyf program (which maxp.recalc leaves alone), the
font bounding box over every glyph, hhea's recalculated advance and side
bearing extremes, and the lowest and highest mapped code points.
"""
import json
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
glyf = font["glyf"]
maxp = font["maxp"]
maxp.recalc(font)
hhea = font["hhea"]
hhea.recalc(font)
longest = 0
xs, ys = [], []
for name in font.getGlyphOrder():
    glyph = glyf[name]
    if hasattr(glyph, "program"):
        longest = max(longest, len(glyph.program.getBytecode()))
    if glyph.numberOfContours != 0:
        glyph.recalcBounds(glyf)
        xs += [glyph.xMin, glyph.xMax]
        ys += [glyph.yMin, glyph.yMax]
# Every code point the font maps: the Unicode subtables, and the ASCII part
# of the Mac Roman subtable (identical to Unicode there).
codepoints = set(font.getBestCmap())
for table in font["cmap"].tables:
    if table.platformID == 1 and table.platEncID == 0:
        codepoints |= {c for c in table.cmap if c < 128}
print(json.dumps({
    "NumGlyphs": maxp.numGlyphs,
    "MaxPoints": maxp.maxPoints,
    "MaxContours": maxp.maxContours,
    "MaxCompositePoints": maxp.maxCompositePoints,
    "MaxCompositeContours": maxp.maxCompositeContours,
    "MaxComponentElements": maxp.maxComponentElements,
    "MaxComponentDepth": maxp.maxComponentDepth,
    "MaxSizeOfInstructions": longest,
    "X Minimum for all glyph bounding boxes": min(xs),
    "X Maximum for all glyph bounding boxes": max(xs),
    "Y Minimum for all glyph bounding boxes": min(ys),
    "Y Maximum for all glyph bounding boxes": max(ys),
    "AdvanceWidthMax": hhea.advanceWidthMax,
    "MinLeftSideBearing": hhea.minLeftSideBearing,
    "MinRightSideBearing": hhea.minRightSideBearing,
    "xMaxExtent": hhea.xMaxExtent,
    "FirstCharIndex": min(codepoints),
    "LastCharIndex": max(codepoints),
}))
