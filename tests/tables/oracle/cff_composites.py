#!/usr/bin/python3
"""Compares glyphs of a TrueType font with the same glyphs of a `CFF ` table
written by the tests, both drawn by fontTools (components decomposed).

    cff_composites.py FONT.ttf TABLE.cff NAME [NAME ...]

Prints one line per name: "name contours xMin yMin xMax yMax" for the
TrueType glyph, then the same for the CFF glyph ("none" for no outline),
separated by " / ". Bounds are of the curves, rounded half to even.
"""
import io
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def describe(glyph_set, name):
    rec = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(rec)
    contours = sum(1 for op, _ in rec.value if op in ("closePath", "endPath"))
    bounds = BoundsPen(glyph_set)
    rec.replay(bounds)
    if bounds.bounds is None:
        return "%d none" % contours
    return "%d %s" % (contours, " ".join("%d" % round(v) for v in bounds.bounds))


def main():
    font = TTFont(sys.argv[1])
    with open(sys.argv[2], "rb") as f:
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(f.read()), None)
    charstrings = cff[cff.fontNames[0]].CharStrings
    glyph_set = font.getGlyphSet()
    out = []
    for name in sys.argv[3:]:
        out.append("%s %s / %s" % (name, describe(glyph_set, name), describe(charstrings, name)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
