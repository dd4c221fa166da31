"""Writes a TrueType font for a glyph at the real-time validation limits:
"big" holds 75 contours of 10 points (a ring of five quadratic curves
each, so the checks have curves and extremes to look at),
"parts" 25 components placing "small" (one 10-point ring). The bench adds
the components of "parts" to "big" (a glyf glyph cannot hold both), which
then has 1,000 points, 100 contours and 25 components in all.

Usage: validation_panel_fixture.py <output.ttf>
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def ring(pen, cx, cy, r):
    points = []
    for k in range(10):
        a = -2 * math.pi * k / 10  # clockwise
        rr = r if k % 2 == 0 else r * 0.7
        points.append((round(cx + rr * math.cos(a)), round(cy + rr * math.sin(a))))
    # On-curve points at the even corners, off-curve points between them.
    pen.moveTo(points[0])
    for k in range(1, 9, 2):
        pen.qCurveTo(points[k], points[k + 1])
    pen.qCurveTo(points[9], None)
    pen.closePath()


def main():
    fb = FontBuilder(1000, isTTF=True)
    order = [".notdef", "small", "big", "parts"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "big", 0x42: "small", 0x43: "parts"})
    small = TTGlyphPen(None)
    ring(small, 20, 20, 15)
    big = TTGlyphPen(None)
    for i in range(75):
        ring(big, 60 + (i % 15) * 60, 60 + (i // 15) * 60, 25)
    parts = TTGlyphPen({"small": None})
    for i in range(25):
        parts.addComponent("small", (1, 0, 0, 1, 40 * i, 800))
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "small": small.glyph(), "big": big.glyph(), "parts": parts.glyph()}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (1000, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Validation Limits", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(sys.argv[1])


if __name__ == "__main__":
    main()
