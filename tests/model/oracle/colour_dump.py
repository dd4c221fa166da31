#!/usr/bin/python3
"""Prints, as one JSON object, what fontTools reads of a font's colour
glyphs: units per em, the CPAL palettes (ARGB numbers), the COLR version-0
layers (glyph id, palette entry) of every colour glyph in glyph order, and
the drawing of every colour glyph and layer glyph with components
decomposed, quadratic curves raised to cubics and every point rounded
(halves to even); each contour is its start point and segments
["L", x, y] or ["C", x1, y1, x2, y2, x, y] and returns to its start
point (no segment of length zero).

Usage: colour_dump.py FONT
"""
import json
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


class Recorder(BasePen):
    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.contours = []
        self.start = None
        self.current = None

    def _moveTo(self, pt):
        self.start = self.current = (round(pt[0]), round(pt[1]))
        self.contours.append([list(self.start)])

    def _lineTo(self, pt):
        p = (round(pt[0]), round(pt[1]))
        if p != self.current:
            self.contours[-1].append(["L", p[0], p[1]])
        self.current = p

    def _curveToOne(self, pt1, pt2, pt3):
        p = (round(pt3[0]), round(pt3[1]))
        self.contours[-1].append(["C", round(pt1[0]), round(pt1[1]), round(pt2[0]), round(pt2[1]), p[0], p[1]])
        self.current = p

    def _closePath(self):
        if self.current != self.start:
            self.contours[-1].append(["L", self.start[0], self.start[1]])
        self.current = self.start

    def _endPath(self):
        pass


def main():
    font = TTFont(sys.argv[1])
    glyph_set = font.getGlyphSet()
    out = {"upm": font["head"].unitsPerEm, "palettes": [], "colour": [], "draw": {}}
    if "CPAL" in font:
        for palette in font["CPAL"].palettes:
            out["palettes"].append([(c.alpha << 24) | (c.red << 16) | (c.green << 8) | c.blue for c in palette])
    drawn = set()
    if "COLR" in font and font["COLR"].version == 0:
        layers = font["COLR"].ColorLayers
        for name in sorted(layers, key=font.getGlyphID):
            out["colour"].append([font.getGlyphID(name), [[font.getGlyphID(l.name), l.colorID] for l in layers[name]]])
            drawn.add(name)
            drawn.update(l.name for l in layers[name])
    for name in sorted(drawn, key=font.getGlyphID):
        pen = Recorder(glyph_set)
        glyph_set[name].draw(pen)
        out["draw"][str(font.getGlyphID(name))] = pen.contours
    json.dump(out, sys.stdout, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
