"""The points of one glyph of a font as fontTools draws it.

    /usr/bin/python3 glyph_points.py FONT GLYPH [AXIS=VALUE,...]

The location is normalized (getGlyphSet(location=..., normalized=True));
without one the default. Prints the distinct points of every segment
(starts, controls and ends), each as "x,y" with coordinates rounded to
integers, sorted, on one line.
"""
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def main(path, glyph, location=""):
    font = TTFont(path)
    loc = {k: float(v) for k, v in (p.split("=") for p in location.split(",") if p)}
    glyphs = font.getGlyphSet(location=loc or None, normalized=True)
    pen = DecomposingRecordingPen(glyphs)
    glyphs[glyph].draw(pen)
    points = set()
    for _, args in pen.value:
        for p in args:
            if isinstance(p, tuple) and len(p) == 2 and not isinstance(p[0], str):
                points.add((round(p[0]), round(p[1])))
    print(" ".join(f"{x},{y}" for x, y in sorted(points)))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
