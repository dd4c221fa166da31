#!/usr/bin/python3
"""Prints what a written font says of itself and how hb-shape sets a text:
"family NAME" (name ID 1), "capHeight N" (OS/2), then one "GLYPH ADVANCE"
line per shaped glyph (names from the font's post table, x advances in font
units).

Run: /usr/bin/python3 tests/app/oracle/shaped_advances.py FONT TEXT
"""
import json
import subprocess
import sys

from fontTools.ttLib import TTFont


def main():
    font, text = sys.argv[1:3]
    tt = TTFont(font)
    print(f"family {tt['name'].getDebugName(1)}")
    print(f"capHeight {tt['OS/2'].sCapHeight}")
    out = subprocess.run(["hb-shape", "--output-format=json", font, "--", text],
                         check=True, capture_output=True, text=True).stdout
    for glyph in json.loads(out):
        print(f"{glyph['g']} {glyph['ax']}")


if __name__ == "__main__":
    main()
