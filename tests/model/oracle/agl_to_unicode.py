"""Reads glyph names from a file, one a line, and prints for each line the
line number (from 0) and the code points fontTools' AGL rules read from the
name (fontTools.agl.toUnicode) as upper-case hexadecimal numbers, separated
by blanks; "-" in place of the numbers when the name gives none.

usage: agl_to_unicode.py NAMES"""
import sys

from fontTools.agl import toUnicode

with open(sys.argv[1], encoding="utf-8") as names:
    for number, line in enumerate(names):
        text = toUnicode(line.rstrip("\n"))
        print(number, " ".join("%04X" % ord(c) for c in text) if text else "-")
