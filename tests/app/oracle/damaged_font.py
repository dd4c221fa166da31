#!/usr/bin/python3
"""Writes a copy of a TrueType font with three glyphs damaged for validation.

usage: damaged_font.py SOURCE.ttf TARGET.ttf

O: the outer contour reversed; H: its contour twice; I: an extra on-curve
point in the middle of the first edge.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.recordingPen import RecordingPen


def rebuild(font, name, draw):
    glyf = font["glyf"]
    rec = RecordingPen()
    glyf[name].draw(rec, glyf)
    pen = TTGlyphPen(glyf)
    draw(rec.value, pen)
    glyf[name] = pen.glyph()


def contours(value):
    out, cur = [], []
    for op, args in value:
        cur.append((op, args))
        if op in ("closePath", "endPath"):
            out.append(cur)
            cur = []
    return out


def replay(ops, pen):
    for op, args in ops:
        getattr(pen, op)(*args)


def reverse_first(value, pen):
    cs = contours(value)
    replay(cs[0], ReverseContourPen(pen))
    for c in cs[1:]:
        replay(c, pen)


def doubled(value, pen):
    for c in contours(value) + contours(value)[:1]:
        replay(c, pen)


def split_first_edge(value, pen):
    cs = contours(value)
    first = cs[0]
    (x0, y0), = first[0][1]
    op1, args1 = first[1]
    assert op1 == "lineTo"
    (x1, y1), = args1
    first.insert(1, ("lineTo", (((x0 + x1) / 2, (y0 + y1) / 2),)))
    for c in cs:
        replay(c, pen)


def main():
    font = TTFont(sys.argv[1])
    rebuild(font, "O", reverse_first)
    rebuild(font, "H", doubled)
    rebuild(font, "I", split_first_edge)
    font.save(sys.argv[2])


if __name__ == "__main__":
    main()
