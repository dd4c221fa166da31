#!/usr/bin/python3
"""Prints as JSON the contours of one glyph of a TrueType font as the glyf
table stores them (what `ttx -t glyf` dumps): a list of contours, each a
list of [x, y, on-curve] points.

usage: glyph_points.py FONT GLYPH
"""
import json
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyf = font["glyf"]
    glyph = glyf[sys.argv[2]]
    coordinates, ends, flags = glyph.getCoordinates(glyf)
    contours, start = [], 0
    for end in ends:
        contours.append([[int(x), int(y), bool(flags[i] & 1)]
                         for i, (x, y) in enumerate(coordinates[start:end + 1], start)])
        start = end + 1
    print(json.dumps(contours))


if __name__ == "__main__":
    main()
