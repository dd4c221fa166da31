#!/usr/bin/python3
"""Prints the glyph names HarfBuzz shapes a text into, as the designer's
preview lists them: "/" before every name, all on one line.

usage: hb_shape_names.py FONT TEXT

hb-shape runs with its default features (the script's shaper picks them)
and prints glyphs in visual order, the order in which the preview lists a
run's entries.
"""
import subprocess
import sys


def main():
    font, text = sys.argv[1], sys.argv[2]
    out = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", font, text],
                         check=True, capture_output=True, text=True).stdout.strip()
    lines = [line.strip().strip("[]") for line in out.splitlines() if line.strip()]
    print("".join("/" + name for line in lines for name in line.split("|") if name))


if __name__ == "__main__":
    main()
