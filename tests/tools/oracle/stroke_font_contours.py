#!/usr/bin/python3
"""Prints the outlines of some characters of a font as JSON, for the stroke tests.

Usage: stroke_font_contours.py FONT CHARACTERS

Output: {"cubic": true|false, "glyphs": [{"name": ..., "contours": [[x, y, on, ...], ...]}]}
Points are the font's own (TrueType: implied on-curve points left out; CFF:
two off-curve points before each curve's end). Glyphs with a contour of
off-curve points only are left out.
"""
import json
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def contours_of(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours, current = [], None
    for op, args in pen.value:
        if op == "moveTo":
            current = [(args[0], True)]
        elif op == "lineTo":
            current.append((args[0], True))
        elif op in ("curveTo", "qCurveTo"):
            if args[-1] is None:
                return None
            current += [(p, False) for p in args[:-1]] + [(args[-1], True)]
        elif op in ("closePath", "endPath"):
            if len(current) > 1 and current[-1][1] and current[-1][0] == current[0][0]:
                current.pop()
            contours.append([v for (x, y), on in current for v in (x, y, 1 if on else 0)])
            current = None
    return contours


def main():
    font = TTFont(sys.argv[1])
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    out = []
    for ch in sys.argv[2]:
        name = cmap.get(ord(ch))
        if name is None:
            continue
        contours = contours_of(glyph_set, name)
        if contours:
            out.append({"name": name, "contours": contours})
    print(json.dumps({"cubic": "CFF " in font, "glyphs": out}))


if __name__ == "__main__":
    main()
