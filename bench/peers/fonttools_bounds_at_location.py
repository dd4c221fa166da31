#!/usr/bin/python3
"""The peer of the metrics benchmark at a design-space location: every glyph
of fontTools' glyph set at the location drawn into a ControlBoundsPen, with
the advance-width and side-bearing extremes and the font box taken from
them. Prints the wall and CPU seconds that took (the font is opened and its
glyf and gvar tables decompiled untimed).

    fonttools_bounds_at_location.py PATH TAG=VALUE...
"""
import sys
import time

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=False)
    location = {}
    for arg in sys.argv[2:]:
        tag, value = arg.split("=")
        location[tag] = float(value)
    font.ensureDecompiled()
    cpu, wall = time.process_time(), time.perf_counter()
    glyphs = font.getGlyphSet(location=location)
    box = [float("inf"), float("inf"), float("-inf"), float("-inf")]
    aw, lsb, rsb, extent = 0, float("inf"), float("inf"), float("-inf")
    for name in font.getGlyphOrder():
        glyph = glyphs[name]
        pen = ControlBoundsPen(glyphs)
        glyph.draw(pen)
        aw = max(aw, glyph.width)
        if pen.bounds is None:
            continue
        x0, y0, x1, y1 = pen.bounds
        box = [min(box[0], x0), min(box[1], y0), max(box[2], x1), max(box[3], y1)]
        lsb, rsb, extent = min(lsb, x0), min(rsb, glyph.width - x1), max(extent, x1)
    print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu))


main()
