"""Reads a UFO written by the exporter the way font tools do and compares
its glyphs with the font it came from.

  ufo_check.py UFO [SOURCE [--compile]]

UFO is read with fontTools' UFOReader (validate=True: info, groups,
kerning, lib, features and every glyph) and opened with ufoLib2. With
SOURCE (a TrueType or CFF font), glyph i of the UFO's public.glyphOrder
must equal glyph i of SOURCE: advance, code points, points of every
contour (start point normalised) and components (by glyph index, matrix
to 1e-4, offsets rounded). With --compile, ufo2ft compiles the UFO
(compileOTF for a CFF source, else compileTTF) and the result must equal
SOURCE in advances, character map, head.fontRevision (3 decimals) and the
points of every glyph (components decomposed; start point and direction
normalised, as ufo2ft turns TrueType contours around). Prints "ok" or one
line per difference."""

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


def undirected(contours):
    out = []
    for c in contours:
        best = None
        for seq in (c, c[::-1]):
            if seq:
                k = min(range(len(seq)), key=lambda i: seq[i])
                seq = seq[k:] + seq[:k]
            best = seq if best is None or seq < best else best
        out.append(best)
    return sorted(out)


def decomposed(glyph_set, name):
    from fontTools.pens.recordingPen import DecomposingRecordingPen
    from fontTools.pens.pointPen import SegmentToPointPen
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    points = Collect()
    pen.replay(SegmentToPointPen(points))
    return points.contours


def compile_check(ufo, font, problems):
    import ufo2ft
    ufo_font = ufoLib2.Font.open(ufo)
    # Outlines, metrics and the character map only: the feature file is
    # empty here and no feature writer runs.
    if "CFF " in font:
        compiled = ufo2ft.compileOTF(ufo_font, featureWriters=[], optimizeCFF=0)
    else:
        compiled = ufo2ft.compileTTF(ufo_font, featureWriters=[])
    if round(compiled["head"].fontRevision, 3) != round(font["head"].fontRevision, 3):
        problems.append("fontRevision %s, source %s" % (compiled["head"].fontRevision, font["head"].fontRevision))
    # By glyph index: the UFO's names may be the model's, not the file's.
    ia = {n: i for i, n in enumerate(compiled.getGlyphOrder())}
    ib = {n: i for i, n in enumerate(font.getGlyphOrder())}
    a = {c: ia[n] for c, n in compiled.getBestCmap().items()}
    b = {c: ib[n] for c, n in font.getBestCmap().items()}
    if a != b:
        diff = sorted(set(a.items()) ^ set(b.items()))[:4]
        problems.append("character maps differ: %s" % diff)
    theirs, mine = font.getGlyphSet(), compiled.getGlyphSet()
    order = compiled.getGlyphOrder()
    names = font.getGlyphOrder()
    for cname, sname in zip(order, names):
        if compiled["hmtx"][cname][0] != font["hmtx"][sname][0]:
            problems.append("%s: compiled advance %s" % (cname, compiled["hmtx"][cname][0]))
        a = undirected([c for c in decomposed(mine, cname) if c])
        b = undirected([c for c in decomposed(theirs, sname) if c])
        if [[(x, y) for x, y, _ in c] for c in a] != [[(x, y) for x, y, _ in c] for c in b]:
            problems.append("%s: compiled points differ" % cname)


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
        if "--compile" in sys.argv:
            compile_check(ufo, font, problems)
    print("\n".join(problems[:20]) if problems else "ok")


main()
