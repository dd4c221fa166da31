#!/usr/bin/python3
"""Prints the decomposed outline of every composite glyph of a TrueType
font as JSON: {glyph name: [contour, ...]}, each contour a list of
[x, y, on-curve] points as fontTools' DecomposingRecordingPen draws them
(starting at the contour's first on-curve point; the point that closes a
contour onto its start is not repeated). The key "__shifted__" lists the
composites placing, at any depth, a glyph whose left side bearing differs
from its xMin: the editor keeps such a glyph at its side bearing, so its
placed points lie elsewhere than the raw glyf data puts them.

Usage: decompose_composites.py FONT.ttf > out.json
"""
import json
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def contours_of(recording):
    contours, current = [], []
    for op, args in recording:
        if op == "moveTo":
            current = [[args[0][0], args[0][1], True]]
        elif op == "lineTo":
            current.append([args[0][0], args[0][1], True])
        elif op == "qCurveTo":
            points = list(args)
            implied_start = points[-1] is None
            if implied_start:
                points = points[:-1]
            for p in points[:-1]:
                current.append([p[0], p[1], False])
            if not implied_start:
                current.append([points[-1][0], points[-1][1], True])
            else:
                current.append([points[-1][0], points[-1][1], False])
        elif op == "curveTo":
            for p in args[:-1]:
                current.append([p[0], p[1], False])
            current.append([args[-1][0], args[-1][1], True])
        elif op in ("closePath", "endPath"):
            if len(current) > 1 and current[-1] == current[0]:
                current.pop()
            contours.append(current)
            current = []
    return contours


def main():
    font = TTFont(sys.argv[1])
    glyph_set = font.getGlyphSet()
    glyf = font["glyf"]
    hmtx = font["hmtx"]

    def shifted(name, depth=0):
        glyph = glyf[name]
        if not glyph.isComposite():
            return glyph.numberOfContours > 0 and hmtx[name][1] != glyph.xMin
        return depth < 16 and any(shifted(c.glyphName, depth + 1) for c in glyph.components)

    result = {"__shifted__": []}
    for name in font.getGlyphOrder():
        if not glyf[name].isComposite():
            continue
        pen = DecomposingRecordingPen(glyph_set)
        glyph_set[name].draw(pen)
        result[name] = contours_of(pen.value)
        if any(shifted(c.glyphName) for c in glyf[name].components):
            result["__shifted__"].append(name)
    json.dump(result, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
