# Prints "name xMin yMin xMax yMax" for the first N glyphs of the font (in
# glyph order) that have outlines, and "upem U" first.
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
count = int(sys.argv[2])
glyf = font["glyf"]
print("upem", font["head"].unitsPerEm)
n = 0
for name in font.getGlyphOrder():
    g = glyf[name]
    if g.numberOfContours == 0:
        continue
    if not hasattr(g, "xMin"):
        g.recalcBounds(glyf)
    if g.xMax - g.xMin < 100 or g.yMax - g.yMin < 100:
        continue
    print(name, g.xMin, g.yMin, g.xMax, g.yMax)
    n += 1
    if n == count:
        break
