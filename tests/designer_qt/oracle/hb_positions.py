#!/usr/bin/python3
"""Prints the glyphs HarfBuzz shapes a text into with their positions, one
line per glyph in visual order: name, x advance, x offset, y offset.

usage: hb_positions.py FONT TEXT

hb-shape runs with its default features (the script's shaper picks them).
"""
import json
import subprocess
import sys


def main():
    font, text = sys.argv[1], sys.argv[2]
    out = subprocess.run(["/usr/bin/hb-shape", "--output-format=json", font, text],
                         check=True, capture_output=True, text=True).stdout
    for g in json.loads(out):
        print(g["g"], g["ax"], g["dx"], g["dy"])


if __name__ == "__main__":
    main()
