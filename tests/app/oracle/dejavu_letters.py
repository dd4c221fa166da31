#!/usr/bin/python3
"""Writes DejaVu Sans cut down to the ASCII letters and the space, with its
kerning kept, for the main-window optical kerning test.

usage: dejavu_letters.py OUTPUT
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    options = subset.Options()
    options.glyph_names = True
    options.layout_features = ["kern"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[0x20] + list(range(ord("A"), ord("Z") + 1)) + list(range(ord("a"), ord("z") + 1)))
    subsetter.subset(font)
    font.save(sys.argv[1])


if __name__ == "__main__":
    main()
