#!/usr/bin/python3
"""Prints a font's Unicode variation sequences from its cmap format 14, one
line per sequence sorted by base then selector: "<base> <selector> <glyph
index>" (decimal; a default sequence names the base's glyph).

usage: cmap14_sequences.py FONT [INDEX]

INDEX picks the face of a collection (0 when left out).
"""
import sys

from fontTools.ttLib import TTFont


def main():
    index = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    font = TTFont(sys.argv[1], fontNumber=index, lazy=True)
    cmap = font.getBestCmap()
    lines = []
    for table in font["cmap"].tables:
        if table.format != 14:
            continue
        for selector, entries in table.uvsDict.items():
            for base, glyph in entries:
                lines.append((base, selector, glyph if glyph is not None else cmap.get(base)))
    for base, selector, glyph in sorted(lines):
        print(base, selector, font.getGlyphID(glyph))


if __name__ == "__main__":
    main()
