#!/usr/bin/python3
"""Prints the outlines of a TrueType font's glyphs as JSON, for the merge tests.

Usage: dejavu_glyph_contours.py FONT (simple|composite)

simple: every glyph with contours of its own, as
  {"glyphs": [{"name": ..., "contours": [[x, y, on, x, y, on, ...], ...]}]}
composite: every composite glyph, with its components decomposed into
  contours of its own, in the same form.
"""
import json
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


def contours_of(glyph, glyf):
    coords, ends, flags = glyph.getCoordinates(glyf)
    contours = []
    start = 0
    for end in ends:
        flat = []
        for i in range(start, end + 1):
            x, y = coords[i]
            flat += [x, y, 1 if flags[i] & 1 else 0]
        contours.append(flat)
        start = end + 1
    return contours


def main():
    font = TTFont(sys.argv[1])
    glyf = font["glyf"]
    mode = sys.argv[2]
    out = []
    for name in font.getGlyphOrder():
        g = glyf[name]
        if mode == "simple":
            if g.isComposite() or g.numberOfContours <= 0:
                continue
            out.append({"name": name, "contours": contours_of(g, glyf)})
        elif mode == "composite":
            if not g.isComposite():
                continue
            gs = font.getGlyphSet()
            rec = DecomposingRecordingPen(gs)
            gs[name].draw(rec)
            pen = TTGlyphPen(None)
            rec.replay(pen)
            flat = pen.glyph()
            flat.recalcBounds(glyf)
            out.append({"name": name, "contours": contours_of(flat, glyf)})
    json.dump({"glyphs": out}, sys.stdout)


if __name__ == "__main__":
    main()
