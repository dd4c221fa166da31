# Prints the glyph indexes of the font's composite glyphs (glyf).
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
glyf = font["glyf"]
for index, name in enumerate(font.getGlyphOrder()):
    if glyf[name].isComposite():
        print(index)
