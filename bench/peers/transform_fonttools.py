#!/usr/bin/python3
"""fontTools beside the transform-script benchmark: every glyph of a font,
recorded first (untimed), then taken through the script's affine chain -
Move (10, 0), Scale 90 %, Rotate 5 degrees clockwise and Skew 10 degrees
about the centre of the bearings, Italic 12 degrees about half the cap
height - each step a BoundsPen for its reference point and a TransformPen
into a new RecordingPen.

Usage: transform_fonttools.py FONT FACE
Prints the CPU seconds and the wall seconds of the chain.
"""
import math
import sys
import time

from fontTools.misc.transform import Transform
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def about(x, y, t):
    return Transform().translate(x, y).transform(t).translate(-x, -y)


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))
    glyph_set = font.getGlyphSet()
    hmtx = font["hmtx"]
    os2 = font["OS/2"]
    ascent, descent = os2.usWinAscent, -os2.usWinDescent
    half_cap = int((getattr(os2, "sCapHeight", 0) or round(font["head"].unitsPerEm * 0.7)) / 2)
    recorded = []
    for name in font.getGlyphOrder():
        pen = RecordingPen()
        glyph_set[name].draw(pen)
        recorded.append((pen, hmtx[name][0]))

    cpu, wall = time.process_time(), time.perf_counter()
    for pen, advance in recorded:
        def centre(p):
            b = BoundsPen(None)
            p.replay(b)
            if b.bounds is None:
                return 0, (ascent + descent) / 2
            return (round(b.bounds[0]) + round(advance - b.bounds[2])) / 2, (ascent + descent) / 2

        def step(p, t):
            out = RecordingPen()
            p.replay(TransformPen(out, t))
            return out

        p = step(pen, Transform().translate(10, 0))
        x, y = centre(p)
        p = step(p, about(x, y, Transform().scale(0.9, 0.9)))
        x, y = centre(p)
        p = step(p, about(x, y, Transform().rotate(math.radians(-5))))
        x, y = centre(p)
        p = step(p, about(x, y, Transform().skew(math.radians(10), 0)))
        p = step(p, about(0, half_cap, Transform().skew(math.radians(12), 0)))
    print(time.process_time() - cpu, time.perf_counter() - wall)


if __name__ == "__main__":
    main()
