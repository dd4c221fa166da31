"""Prints what the dialog tests check of an exported font file, as fontTools
reads it: the outline table, the fvar axes (tag, minimum, default,
maximum) and the glyph count.

Usage: font_summary.py FONT
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
outlines = [tag for tag in ("glyf", "CFF ", "CFF2") if tag in font]
print("outlines:", " ".join(t.strip() for t in outlines))
if "fvar" in font:
    for axis in font["fvar"].axes:
        print("axis: %s %g %g %g" % (axis.axisTag, axis.minValue, axis.defaultValue, axis.maxValue))
print("glyphs:", len(font.getGlyphOrder()))
