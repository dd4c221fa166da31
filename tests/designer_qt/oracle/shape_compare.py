#!/usr/bin/python3
"""Prints "ots-sanitize RC" for the first font, then shapes test strings with
hb-shape in both fonts and prints one line per string whose glyph ids or
positions differ (nothing when all agree), then the GSUB and GPOS lookup
types each font uses (sorted, each once), one line per font.

usage: shape_compare.py FONT_A FONT_B FEATURES TEXT...

FEATURES is hb-shape's --features value ("" for the defaults).
"""
import subprocess
import sys

from fontTools.ttLib import TTFont


def shape(font, features, text):
    args = ["hb-shape", "--no-glyph-names", font, text]
    if features:
        args.insert(1, f"--features={features}")
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout.strip()


def lookup_types(path):
    font = TTFont(path)
    kinds = []
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        for lookup in font[tag].table.LookupList.Lookup:
            kind = lookup.LookupType
            if (tag, kind) in (("GSUB", 7), ("GPOS", 9)):
                kind = lookup.SubTable[0].ExtensionLookupType
            kinds.append(f"{tag}{kind}")
    return " ".join(sorted(set(kinds)))


def main():
    first, second, features = sys.argv[1:4]
    ots = subprocess.run(["ots-sanitize", first, "/dev/null"], capture_output=True, text=True)
    print(f"ots-sanitize {ots.returncode}")
    for text in sys.argv[4:]:
        a, b = shape(first, features, text), shape(second, features, text)
        if a != b:
            print(f"{text}: {a} != {b}")
    print(lookup_types(first))
    print(lookup_types(second))


if __name__ == "__main__":
    main()
