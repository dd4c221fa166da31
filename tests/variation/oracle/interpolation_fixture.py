"""Glyph outlines of a variable TrueType font at its masters and between them,
made by fontTools' instancer, for the interpolator tests.

    /usr/bin/python3 interpolation_fixture.py FONT STEP OUT

The committed fixture is

    /usr/bin/python3 interpolation_fixture.py \
        /usr/share/fonts/truetype/inter-vf/Inter.var.ttf 9 ../../data/variation/inter-interpolation.txt

Every STEP-th glyph in glyph order (empty glyphs left out) is written at the
six master locations of Inter (wght 100, 400, 900 x slnt 0, -10) and at a
grid of locations between and beside them. OUT holds:

  S <glyph index> <s|c> <points per contour, comma-separated, or component count>
  ...                          the structure of every glyph, once
  L <wght> <slnt> <normalised wght> <normalised slnt> <M|I>
                               a location: M a master, I an instance
  G <glyph index> <advance width> <x,y;x,y;...>
                               the glyph there: the points of a simple glyph,
                               the component offsets of a composite one

The instancer rounds coordinates and advances to integers.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools.varLib.models import normalizeLocation

MASTERS = [(400, 0), (100, 0), (900, 0), (400, -10), (100, -10), (900, -10)]
GRID = [(175, 0), (650, 0), (400, -4), (250, -2.5), (325, -7.5), (550, -2.5), (780, -7.5), (900, -5),
        (100, -6), (700, -10), (480, -9)]


def main(path, step, out):
    base = TTFont(path)
    axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in base["fvar"].axes}
    order = base.getGlyphOrder()
    glyf = base["glyf"]
    chosen = []
    lines = []
    for index in range(0, len(order), step):
        g = glyf[order[index]]
        if g.isComposite():
            lines.append("S %d c %d" % (index, len(g.components)))
        elif g.numberOfContours > 0:
            counts, start = [], 0
            for e in g.endPtsOfContours:
                counts.append(e - start + 1)
                start = e + 1
            lines.append("S %d s %s" % (index, ",".join(str(c) for c in counts)))
        else:
            continue
        chosen.append(index)
    for kind, locations in (("M", MASTERS), ("I", GRID)):
        for w, s in locations:
            user = {"wght": w, "slnt": s}
            norm = normalizeLocation(user, axes)
            lines.append("L %r %r %r %r %s" % (w, s, norm["wght"], norm["slnt"], kind))
            inst = instancer.instantiateVariableFont(TTFont(path), user)
            iglyf, hmtx = inst["glyf"], inst["hmtx"]
            for index in chosen:
                name = order[index]
                g = iglyf[name]
                if g.isComposite():
                    pts = ";".join("%d,%d" % (c.x, c.y) for c in g.components)
                else:
                    pts = ";".join("%d,%d" % (x, y) for x, y in g.getCoordinates(iglyf)[0])
                lines.append("G %d %d %s" % (index, hmtx.metrics[name][0], pts))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
