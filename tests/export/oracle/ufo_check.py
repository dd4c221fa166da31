"""Reads a UFO written by the exporter the way font tools do and compares
its glyphs with the font it came from.

  ufo_check.py UFO [SOURCE]

UFO is read with fontTools' UFOReader (validate=True: info, groups,
kerning, lib, features and every glyph) and opened with ufoLib2. With
SOURCE (a TrueType or CFF font), glyph i of the UFO's public.glyphOrder
must equal glyph i of SOURCE: advance, code points, points of every
contour (start point normalised) and components (by glyph index, matrix
to 1e-4, offsets rounded). Prints "ok" or one line per difference."""

import sys

from fontTools.pens.pointPen import AbstractPointPen
from fontTools.ttLib import TTFont
from fontTools.ufoLib import UFOReader
import ufoLib2


class Collect(AbstractPointPen):
    def __init__(self):
        self.contours = []
        self.components = []

    def beginPath(self, identifier=None, **kwargs):
        self.current = []

    def endPath(self):
        self.contours.append(self.current)

    def addPoint(self, pt, segmentType=None, smooth=False, name=None, identifier=None, **kwargs):
        self.current.append((round(pt[0]), round(pt[1]), segmentType is not None))

    def addComponent(self, baseGlyphName, transformation, identifier=None, **kwargs):
        self.components.append((baseGlyphName, tuple(transformation)))


def normalised(contours):
    out = []
    for c in contours:
        if c:
            k = min(range(len(c)), key=lambda i: c[i])
            c = c[k:] + c[:k]
        out.append(c)
    return sorted(out)


class Glyph:
    pass


def main():
    ufo = sys.argv[1]
    source = sys.argv[2] if len(sys.argv) > 2 else None
    problems = []
    reader = UFOReader(ufo, validate=True)
    reader.readInfo(Glyph())
    reader.readGroups()
    reader.readKerning()
    lib = reader.readLib()
    reader.readFeatures()
    glyph_set = reader.getGlyphSet(validateRead=True)
    glyphs = {}
    for name in glyph_set.keys():
        g = Glyph()
        pen = Collect()
        glyph_set.readGlyph(name, g, pen, validate=True)
        glyphs[name] = (g, pen)
    ufoLib2.Font.open(ufo, validate=True)
    order = lib.get("public.glyphOrder", [])
    if sorted(order) != sorted(glyphs):
        problems.append("glyph order does not list the glyphs")
    if source:
        font = TTFont(source)
        names = font.getGlyphOrder()
        if len(names) != len(order):
            problems.append("%d glyphs, source %d" % (len(order), len(names)))
        index_ufo = {n: i for i, n in enumerate(order)}
        index_src = {n: i for i, n in enumerate(names)}
        cmap = {}
        for code, name in font.getBestCmap().items():
            cmap.setdefault(name, []).append(code)
        source_set = font.getGlyphSet()
        hmtx = font["hmtx"]
        for i, (uname, sname) in enumerate(zip(order, names)):
            g, pen = glyphs[uname]
            spen = Collect()
            source_set[sname].drawPoints(spen)
            if getattr(g, "width", 0) != hmtx[sname][0]:
                problems.append("%s: advance %s, source %s" % (uname, getattr(g, "width", 0), hmtx[sname][0]))
            if sorted(getattr(g, "unicodes", None) or []) != sorted(cmap.get(sname, [])):
                problems.append("%s: code points %s, source %s" % (uname, getattr(g, "unicodes", None), cmap.get(sname)))
            if normalised(pen.contours) != normalised(spen.contours):
                problems.append("%s: contours differ" % uname)
            mine = [(index_ufo.get(b), t) for b, t in pen.components]
            theirs = [(index_src.get(b), t) for b, t in spen.components]
            if len(mine) != len(theirs) or any(
                a[0] != b[0] or any(abs(x - y) > 1e-4 for x, y in zip(a[1][:4], b[1][:4]))
                or round(a[1][4]) != round(b[1][4]) or round(a[1][5]) != round(b[1][5])
                for a, b in zip(mine, theirs)):
                problems.append("%s: components %s, source %s" % (uname, mine, theirs))
    print("\n".join(problems[:20]) if problems else "ok")


main()
