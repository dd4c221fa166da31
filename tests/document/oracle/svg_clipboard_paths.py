"""Checks the clipboard SVG of glyphs against fontTools' drawing of the font.

usage: svg_clipboard_paths.py FONT FOLDER NAME...

FOLDER holds NAME.svg for every NAME. Each path's d attribute is parsed by
fontTools.svgLib; the glyph of the font file is drawn under x' = s x,
y' = -s y (s = 512 / units per em) and moved so that its tight box starts at
(0, 0), as the writer places it. Both are cut into single segments (lines,
quadratic and cubic pieces, zero-length lines dropped) and each SVG subpath
must equal one glyph contour, up to its start point, within 0.01. Prints
"N glyphs match" or the first mismatch, exit status 1.
"""
import re
import sys

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.transformPen import TransformPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont

TOLERANCE = 0.01


class SegmentPen(BasePen):
    def __init__(self, glyphSet=None):
        super().__init__(glyphSet)
        self.contours = []
        self.start = None

    def _moveTo(self, p):
        self.contours.append([])
        self.start = p

    def _add(self, kind, points):
        current = self._getCurrentPoint()
        if kind == "L" and close(current, points[-1]):
            return
        self.contours[-1].append((kind, (current,) + tuple(points)))

    def _lineTo(self, p):
        self._add("L", (p,))

    def _qCurveToOne(self, p1, p2):
        self._add("Q", (p1, p2))

    def _curveToOne(self, p1, p2, p3):
        self._add("C", (p1, p2, p3))

    def _closePath(self):
        if self.start is not None and self._getCurrentPoint() is not None:
            self._add("L", (self.start,))

    def _endPath(self):
        pass


def close(a, b):
    return abs(a[0] - b[0]) <= TOLERANCE and abs(a[1] - b[1]) <= TOLERANCE


def same_segment(a, b):
    return a[0] == b[0] and len(a[1]) == len(b[1]) and all(close(p, q) for p, q in zip(a[1], b[1]))


def same_contour(a, b):
    if len(a) != len(b):
        return False
    if not a:
        return True
    return any(all(same_segment(a[i], b[(i + k) % len(b)]) for i in range(len(a))) for k in range(len(b)))


def main():
    font_path, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    font = TTFont(font_path)
    glyph_set = font.getGlyphSet()
    s = 512.0 / font["head"].unitsPerEm
    for name in names:
        bounds = BoundsPen(glyph_set)
        glyph_set[name].draw(TransformPen(bounds, (s, 0, 0, -s, 0, 0)))
        x_min, y_min = bounds.bounds[0], bounds.bounds[1]
        expected = SegmentPen(glyph_set)
        glyph_set[name].draw(TransformPen(expected, (s, 0, 0, -s, -x_min, -y_min)))
        with open(f"{folder}/{name}.svg", encoding="ascii", newline="") as f:
            text = f.read()
        written = []
        for d in re.findall(r' d="([^"]*)"', text):
            pen = SegmentPen()
            parse_path(d, pen)
            written.extend(pen.contours)
        unmatched = list(expected.contours)
        for contour in written:
            match = next((c for c in unmatched if same_contour(contour, c)), None)
            if match is None:
                print(f"{name}: a written contour matches no contour of the font: {contour[:3]}")
                return 1
            unmatched.remove(match)
        if unmatched:
            print(f"{name}: {len(unmatched)} contours of the font are not written")
            return 1
    print(f"{len(names)} glyphs match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
