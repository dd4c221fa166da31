#!/usr/bin/python3
"""Prints the palettes of a font's CPAL table as ttx dumps them: one line per
palette, "<index> <colour> <colour> ...", each colour as ttx writes it
(#RRGGBBAA).

Run: /usr/bin/python3 tests/views_qt/oracle/cpal_ttx.py FONT
"""
import subprocess
import sys
import xml.etree.ElementTree as ET


def main():
    dump = subprocess.run(["ttx", "-q", "-t", "CPAL", "-o", "-", sys.argv[1]], check=True,
                          capture_output=True).stdout
    root = ET.fromstring(dump)
    for palette in root.find("CPAL").findall("palette"):
        colours = [c.get("value") for c in sorted(palette.findall("color"), key=lambda c: int(c.get("index")))]
        print(palette.get("index"), " ".join(colours))


if __name__ == "__main__":
    main()
