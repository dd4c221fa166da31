#!/usr/bin/python3
"""Dumps a font's glyph order and best cmap with fontTools, plus each code
point's symbol-font code by Python's cp1252 codec, as JSON for the font
container tests.

  fontcontainer_dejavu_cmap.py FONT > tests/model/data/fontcontainer_dejavu_cmap.json
"""
import json
import sys

from fontTools.ttLib import TTFont


def symbol_code(cp):
    # The cp1252 byte plus 0xF000 when the character round-trips, else -1.
    try:
        b = chr(cp).encode("cp1252")
    except (UnicodeEncodeError, ValueError):
        return -1
    return 0xF000 + b[0]


def main():
    font = TTFont(sys.argv[1], lazy=True)
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    index = {name: i for i, name in enumerate(order)}
    out = {
        "glyphOrder": order,
        "cmap": [[cp, index[name]] for cp, name in sorted(cmap.items())],
        "symbol": [[cp, symbol_code(cp)] for cp in sorted(cmap)],
    }
    json.dump(out, sys.stdout, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
