# Prints "name advance lsb rsb" for the first N glyphs of the font (in glyph
# order) that have outlines: the advance and left side bearing of hmtx, and
# the right side bearing from the advance and the point bounds.
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
count = int(sys.argv[2])
glyf = font["glyf"]
hmtx = font["hmtx"]
n = 0
for name in font.getGlyphOrder():
    g = glyf[name]
    if g.numberOfContours <= 0:
        continue
    g.recalcBounds(glyf)
    advance, lsb = hmtx[name]
    print(name, advance, lsb, advance - g.xMax)
    n += 1
    if n == count:
        break
