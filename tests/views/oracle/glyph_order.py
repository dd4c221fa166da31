# Prints the font's glyph order, one name a line (fontTools).
import sys
from fontTools.ttLib import TTFont

for name in TTFont(sys.argv[1]).getGlyphOrder():
    print(name)
