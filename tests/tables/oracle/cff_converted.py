"""Reads a `CFF ` table the converter prepared and we wrote, beside the
font whose outlines it was made from.

    cff_converted.py TABLE.cff ORIGINAL.otf

Prints JSON: the Top DICT and Private DICT values fontTools decodes from
ours, whether the charset equals the original's, and the glyphs whose
outline (fontTools' RecordingPen, points within half a unit, zero-length
lines left out on both sides) differs.
"""

import io
import json
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def recording(charstrings, name):
    """The glyph's path without zero-length lines: a line to the current
    point, or one back to the contour's start right before it closes (the
    closing segment draws that line anyway)."""
    pen = RecordingPen()
    charstrings[name].draw(pen)
    value, start, current = [], None, None
    for i, (op, args) in enumerate(pen.value):
        if op == "moveTo":
            start = current = args[0]
        elif op == "lineTo":
            closing = i + 1 < len(pen.value) and pen.value[i + 1][0] == "closePath" and args[0] == start
            if args[0] == current or closing:
                current = args[0]
                continue
            current = args[0]
        elif op == "curveTo":
            current = args[-1]
        value.append((op, args))
    return value


def same(a, b):
    if len(a) != len(b):
        return False
    for (op1, args1), (op2, args2) in zip(a, b):
        if op1 != op2 or len(args1) != len(args2):
            return False
        for p, q in zip(args1, args2):
            if abs(p[0] - q[0]) > 0.5 or abs(p[1] - q[1]) > 0.5:
                return False
    return True


def main(table, original):
    with open(table, "rb") as f:
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(f.read()), None)
    top = cff[cff.fontNames[0]]
    theirs = TTFont(original)["CFF "].cff
    their_top = theirs[theirs.fontNames[0]]
    private = top.Private
    differing = [name for name in their_top.charset
                 if not same(recording(top.CharStrings, name), recording(their_top.CharStrings, name))]
    print(json.dumps({
        "FontName": cff.fontNames[0],
        "top": {key: getattr(top, key, None) for key in
                ("version", "Notice", "Copyright", "FullName", "FamilyName", "Weight", "isFixedPitch",
                 "ItalicAngle", "UnderlinePosition", "UnderlineThickness", "FontBBox", "FontMatrix")},
        "private": {key: getattr(private, key, None) for key in ("defaultWidthX", "nominalWidthX", "ForceBold")},
        "charsetEqual": list(top.charset) == list(their_top.charset),
        "differing": differing[:10],
        "differingCount": len(differing),
    }))


if __name__ == "__main__":
    main(*sys.argv[1:])
