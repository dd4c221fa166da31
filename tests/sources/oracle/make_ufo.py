#!/usr/bin/python3
"""Writes a UFO 3 source from a TrueType or CFF font with ufoLib2.

    make_ufo.py FONT OUT.ufo [COUNT] [--text TEXT]

The first COUNT glyphs of the font's glyph order (all when COUNT is 0 or
missing), the glyphs of TEXT's characters, plus every glyph their
components place, are drawn through
fontTools' point pens into ufoLib2 glyphs: contours keep the font's own
points (quadratic for glyf, cubic for CFF), composites stay components.
Each glyph gets its advance and code points; every seventh glyph also gets
a base anchor "top" and every eleventh a mark anchor "_top", so anchors
appear in the files too.
"""

import sys

import ufoLib2
from fontTools.pens.pointPen import SegmentToPointPen
from fontTools.ttLib import TTFont


def components_of(glyph_set, name):
    class Recorder:
        def __init__(self):
            self.bases = []

        def beginPath(self, **kwargs):
            pass

        def endPath(self):
            pass

        def addPoint(self, *args, **kwargs):
            pass

        def addComponent(self, base, transformation, **kwargs):
            self.bases.append(base)

    recorder = Recorder()
    draw_points(glyph_set[name], recorder)
    return recorder.bases


def draw_points(tt_glyph, pen):
    if hasattr(tt_glyph, "drawPoints"):
        tt_glyph.drawPoints(pen)
    else:
        tt_glyph.draw(SegmentToPointPen(pen))


def main():
    args = sys.argv[1:]
    text = ""
    if "--text" in args:
        at = args.index("--text")
        text = args[at + 1]
        del args[at:at + 2]
    source, target = args[0], args[1]
    count = int(args[2]) if len(args) > 2 else 0
    font = TTFont(source, fontNumber=0, lazy=True)
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    chosen = order[:count] if count > 0 else list(order)
    cmap = font.getBestCmap()
    chosen += [cmap[ord(c)] for c in text if ord(c) in cmap and cmap[ord(c)] not in chosen]
    wanted = set(chosen)
    pending = list(chosen)
    while pending:
        for base in components_of(glyph_set, pending.pop()):
            if base not in wanted:
                wanted.add(base)
                pending.append(base)
    names = [n for n in order if n in wanted]

    unicodes = {}
    for code, name in sorted(font.getBestCmap().items()):
        unicodes.setdefault(name, []).append(code)
    ascender = font["hhea"].ascent

    ufo = ufoLib2.Font()
    ufo.info.familyName = font["name"].getDebugName(1)
    ufo.info.unitsPerEm = font["head"].unitsPerEm
    for i, name in enumerate(names):
        glyph = ufo.newGlyph(name)
        glyph.width = font["hmtx"][name][0]
        glyph.unicodes = unicodes.get(name, [])
        draw_points(glyph_set[name], glyph.getPointPen())
        if i % 7 == 3:
            glyph.appendAnchor({"name": "top", "x": glyph.width / 2, "y": ascender})
        if i % 11 == 5:
            glyph.appendAnchor({"name": "_top", "x": glyph.width / 2 + 0.5, "y": 0})
    ufo.glyphOrder = names
    ufo.save(target, overwrite=True)


if __name__ == "__main__":
    main()
