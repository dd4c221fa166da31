"""Cantarell's weights as masters of one design, and fontTools' verdicts.

  cantarell_masters.py FONT...          dump the given CFF fonts (one master each)
  cantarell_masters.py --check FILE     check a dump of converted masters

The first form prints one JSON document:

  glyphs:    the glyph order (equal in every font);
  data:      per font, every glyph as its contours, each a list of
             [x, y, on-curve] points as the CFF charstring draws them (first
             point on the curve, cubic control points off it, closing point
             not repeated);
  problems:  per glyph with any, the problem types fontTools.varLib.interpolatable
             reports over the unconverted fonts.

The second form reads {"masters": [...], "data": [{glyph: [[x, y, on]...]}]}
holding quadratic (TrueType) contours, and prints, per glyph with a
structural problem (path_count, node_count, node_incompatibility,
open_path), the problem types interpolatable reports over them.
"""
import json
import sys

from fontTools.pens.pointPen import PointToSegmentPen
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ttLib import TTFont
from fontTools.varLib import interpolatable

STRUCTURAL = {"path_count", "node_count", "node_incompatibility", "open_path"}


def contours_of(glyphset, name):
    pen = RecordingPointPen()
    glyphset[name].drawPoints(pen)
    out, current = [], None
    for op, args, kwargs in pen.value:
        if op == "beginPath":
            current = []
        elif op == "addPoint":
            (x, y), segment = args[0], args[1] if len(args) > 1 else kwargs.get("segmentType")
            current.append([float(x), float(y), segment is not None])
        elif op == "endPath":
            out.append(current)
    return out


class PointsGlyph:
    """A quadratic glyph drawn from contour point lists."""

    def __init__(self, contours):
        self.contours = contours

    def draw(self, pen, **kwargs):
        ppen = PointToSegmentPen(pen)
        self.drawPoints(ppen)

    def drawPoints(self, ppen, **kwargs):
        for contour in self.contours:
            ppen.beginPath()
            n = len(contour)
            for i, (x, y, on) in enumerate(contour):
                if not on:
                    seg = None
                else:
                    seg = "line" if contour[(i - 1) % n][2] else "qcurve"
                ppen.addPoint((x, y), segmentType=seg)
            ppen.endPath()


def dump(paths):
    fonts = [TTFont(p) for p in paths]
    order = fonts[0].getGlyphOrder()
    glyphsets = [f.getGlyphSet() for f in fonts]
    data = [{n: contours_of(gs, n) for n in order} for gs in glyphsets]
    found = interpolatable.test(glyphsets, names=[str(i) for i in range(len(fonts))])
    problems = {name: sorted({p["type"] for p in items}) for name, items in found.items()}
    json.dump({"glyphs": order, "data": data, "problems": problems}, sys.stdout, separators=(",", ":"))


def check(path):
    with open(path) as f:
        doc = json.load(f)
    glyphsets = [{n: PointsGlyph(c) for n, c in master.items()} for master in doc["data"]]
    names = sorted(glyphsets[0])
    found = interpolatable.test(glyphsets, glyphs=names, names=[str(i) for i in range(len(glyphsets))])
    out = {}
    for name, items in found.items():
        kinds = sorted({p["type"] for p in items} & STRUCTURAL)
        if kinds:
            out[name] = kinds
    json.dump(out, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        check(sys.argv[2])
    else:
        dump(sys.argv[1:])
