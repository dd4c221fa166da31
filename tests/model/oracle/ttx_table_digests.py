#!/usr/bin/python3
"""Prints one line per table of a font: the tag and the MD5 of the table's
ttx dump, with head.modified and head.checkSumAdjustment set to 0 first (a
save stamps both).

  ttx_table_digests.py FONT
"""
import hashlib
import io
import sys

from fontTools.ttLib import TTFont


def main(path):
    font = TTFont(path, lazy=False)
    if "head" in font:
        font["head"].modified = 0
        font["head"].checkSumAdjustment = 0
    for tag in sorted(font.keys()):
        if tag == "GlyphOrder":
            continue
        out = io.StringIO()
        font.saveXML(out, tables=[tag])
        # The first line names the ttx version, not the table.
        text = out.getvalue().split("\n", 1)[1]
        print(tag, hashlib.md5(text.encode("utf-8")).hexdigest())


if __name__ == "__main__":
    main(sys.argv[1])
