#!/usr/bin/python3
"""Prints the tables a font keeps as bytes and its gasp ranges, as fontTools
reads them.

    raw_tables_dump.py FONT TAG...

Lines:
    t TAG HEX           the table's bytes as stored in the file (each TAG
                        the font has, in the order given)
    g MAXPPEM BEHAVIOR  the gasp ranges in table order
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=True)
    for tag in sys.argv[2:]:
        tag = tag.ljust(4)
        if tag in font.reader:
            print("t %s %s" % (tag.strip(), font.reader[tag].hex()))
    if "gasp" in font:
        for ppem, behavior in font["gasp"].gaspRange.items():
            print("g %d %d" % (ppem, behavior))


if __name__ == "__main__":
    main()
