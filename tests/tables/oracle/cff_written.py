#!/usr/bin/python3
"""Decompiles `CFF ` tables written by the tests with fontTools and prints,
one JSON object a line per table file given: the font name, the Top DICT
and Private DICT values, and per glyph its name, its charstring width and
the MD5 of its normalised outline (as cff_outlines.py makes it), and the
offsets of charset, CharStrings and Private DICT.

    cff_written.py TABLE.cff [TABLE.cff ...]
"""
import hashlib
import io
import json
import os
import sys

from fontTools.cffLib import CFFFontSet

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cff_outlines import outline_text  # noqa: E402

TOP_KEYS = ["version", "Copyright", "FullName", "FamilyName", "Weight", "isFixedPitch", "ItalicAngle",
            "UnderlinePosition", "UnderlineThickness", "FontBBox", "FontMatrix"]
PRIVATE_KEYS = ["BlueValues", "BlueScale", "BlueShift", "BlueFuzz", "ExpansionFactor", "ForceBold",
                "defaultWidthX", "nominalWidthX"]


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            data = f.read()
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(data), None)
        top = cff[cff.fontNames[0]]
        order = top.charset
        index = {n: i for i, n in enumerate(order)}
        glyphs = []
        for name in order:
            cs = top.CharStrings[name]
            text = outline_text(top.CharStrings, name, index)
            glyphs.append([name, cs.width, hashlib.md5(text.encode()).hexdigest()])
        print(json.dumps({
            "file": path,
            "fontName": cff.fontNames[0],
            "top": {k: top.rawDict[k] for k in TOP_KEYS if k in top.rawDict},
            "private": {k: top.Private.rawDict[k] for k in PRIVATE_KEYS if k in top.Private.rawDict},
            "offsets": [top.rawDict["charset"], top.rawDict["CharStrings"], top.rawDict["Private"][1]],
            "glyphs": glyphs,
        }))


if __name__ == "__main__":
    main()
