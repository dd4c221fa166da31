"""Builds tests/data/export/dejavu-composites.ttf, a subset of Debian's
DejaVu Sans with composite glyphs (accented letters, and DZcaron placing
the composite Zcaron) and their components, without hinting or layout.

    /usr/bin/python3 make_dejavu_composites.py ../../data/export/dejavu-composites.ttf
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def main(out):
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.glyph_names = True
    options.notdef_outline = True
    font = TTFont(SOURCE)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="A\u00c0\u00c1e\u00e9\u00c7\u01c4 ")
    subsetter.subset(font)
    for tag in ("GSUB", "GPOS", "GDEF", "kern", "MATH"):
        if tag in font:
            del font[tag]
    font.save(out)


if __name__ == "__main__":
    main(sys.argv[1])
