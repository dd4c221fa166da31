"""Reference area of a glyph outline.

Usage: area.py FONT GLYPH_INDEX
Prints the absolute area (font units squared) that fontTools' AreaPen
measures for the glyph at GLYPH_INDEX of FONT, drawn through the font's glyph set (so a
TrueType glyf outline is read as the exporter wrote it).
"""

import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    pen = AreaPen(font.getGlyphSet())
    name = font.getGlyphOrder()[int(sys.argv[2])]
    font.getGlyphSet()[name].draw(pen)
    print(repr(abs(pen.value)))


if __name__ == "__main__":
    main()
