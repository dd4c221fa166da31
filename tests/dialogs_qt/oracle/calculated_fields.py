#!/usr/bin/python3
"""Prints fontTools' recalculated whole-font figures of a TrueType font as
"Name<TAB>value" lines, named as the font information dialog names them:
maxp's maxima, head's bounding box and hhea's horizontal extremes."""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
maxp = font["maxp"]
maxp.recalc(font)  # also sets head's bounding box
head = font["head"]
hhea = font["hhea"]
hhea.recalc(font)
rows = [
    ("Number of Glyphs", maxp.numGlyphs),
    ("Max. Points", maxp.maxPoints),
    ("Max. Contours", maxp.maxContours),
    ("Max. Composite Points", maxp.maxCompositePoints),
    ("Max. Composite Contours", maxp.maxCompositeContours),
    ("Max. Component Elements", maxp.maxComponentElements),
    ("Max. Component Depth", maxp.maxComponentDepth),
    ("X Minimum", head.xMin),
    ("Y Minimum", head.yMin),
    ("X Maximum", head.xMax),
    ("Y Maximum", head.yMax),
    ("Max. Advance Width", hhea.advanceWidthMax),
    ("Min. Left Side Bearing", hhea.minLeftSideBearing),
    ("Min. Right Side Bearing", hhea.minRightSideBearing),
    ("Max. Hor. Extent", hhea.xMaxExtent),
]
for name, value in rows:
    print(f"{name}\t{value}")
