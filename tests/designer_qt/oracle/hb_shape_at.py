#!/usr/bin/python3
"""Prints the glyph names hb-shape gives a text at a design-space location,
joined by "|".

usage: hb_shape_at.py FONT VARIATIONS TEXT   (VARIATIONS as "wght=700")
"""
import subprocess
import sys


def main():
    font, variations, text = sys.argv[1:4]
    out = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", f"--variations={variations}", font, text],
                         check=True, capture_output=True, text=True).stdout.strip()
    print(out.strip("[]"))


if __name__ == "__main__":
    main()
