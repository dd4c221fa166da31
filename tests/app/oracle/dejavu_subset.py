#!/usr/bin/python3
"""Writes a small subset of DejaVu Sans (the letters A to T, glyph names
kept) for the main-window tests.

usage: dejavu_subset.py OUTPUT
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    options = subset.Options()
    options.glyph_names = True
    options.layout_features = []
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(ord("A"), ord("T") + 1))
    subsetter.subset(font)
    font.save(sys.argv[1])


if __name__ == "__main__":
    main()
