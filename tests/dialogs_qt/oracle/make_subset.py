#!/usr/bin/python3
"""Writes the subset of a font holding the characters of a text (glyph
names and layout tables kept) to a new file: make_subset.py <font> <out> <text>.
The file is written under a temporary name and renamed into place."""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    source, target, text = sys.argv[1], sys.argv[2], sys.argv[3]
    options = subset.Options()
    options.glyph_names = True
    options.notdef_outline = True
    options.hinting = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    temporary = target + ".part"
    font.save(temporary)
    os.replace(temporary, target)


if __name__ == "__main__":
    main()
