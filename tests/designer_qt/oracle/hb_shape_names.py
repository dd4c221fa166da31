#!/usr/bin/python3
"""Prints the glyph names HarfBuzz shapes a text into, as the designer's
preview lists them: "/" before every name, all on one line.

usage: hb_shape_names.py FONT TEXT

hb-shape runs with its default features (the script's shaper picks them).
It prints glyphs in visual order; the preview lists a run's entries in
logical order, so a text whose first strong character is right-to-left is
listed reversed.
"""
import subprocess
import sys
import unicodedata


def right_to_left(text):
    for ch in text:
        kind = unicodedata.bidirectional(ch)
        if kind in ("R", "AL"):
            return True
        if kind == "L":
            return False
    return False


def main():
    font, text = sys.argv[1], sys.argv[2]
    out = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", font, text],
                         check=True, capture_output=True, text=True).stdout.strip()
    lines = [line.strip().strip("[]") for line in out.splitlines() if line.strip()]
    names = [name for line in lines for name in line.split("|") if name]
    if right_to_left(text):
        names.reverse()
    print("".join("/" + name for name in names))


if __name__ == "__main__":
    main()
