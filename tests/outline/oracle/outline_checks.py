"""Reference verdicts of FontForge's glyph validation for the outline checks.

  outline_checks.py glyphs FONT [STEP]

prints one JSON document: the curve kind of the font ("q" or "c") and, for
every STEP-th glyph (all by default), its contours decomposed by fontTools
(composites without any reversal for mirrored components), as lists of
[x, y, on-curve], FontForge's validate(True) mask (0x4 intersecting, 0x8
wrong direction) and, for simple glyphs, the indexes of the contours
FontForge's correctDirection() reverses (isClockwise() before and after).
"""
import json
import os
import sys

# FontForge reports what it notices about a font on standard error.
_devnull = os.open(os.devnull, os.O_WRONLY)
os.dup2(_devnull, 2)

import fontforge  # noqa: E402
from fontTools.pens.recordingPen import DecomposingRecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402


def quadratic_contours(font, name):
    glyf = font["glyf"]
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    out, start = [], 0
    for end in ends:
        out.append([[float(x), float(y), bool(flags[i] & 1)] for i, (x, y) in enumerate(coords[start:end + 1], start)])
        start = end + 1
    return out


def cubic_contours(font, glyphset, name):
    pen = DecomposingRecordingPen(glyphset)
    glyphset[name].draw(pen)
    out, cur = [], None
    for op, args in pen.value:
        if op == "moveTo":
            cur = [[float(args[0][0]), float(args[0][1]), True]]
        elif op == "lineTo":
            cur.append([float(args[0][0]), float(args[0][1]), True])
        elif op == "curveTo":
            for i, (x, y) in enumerate(args):
                cur.append([float(x), float(y), i == len(args) - 1])
        elif op in ("closePath", "endPath"):
            if len(cur) > 1 and cur[-1][0] == cur[0][0] and cur[-1][1] == cur[0][1] and cur[-1][2]:
                cur.pop()
            out.append(cur)
            cur = None
    return out


def main():
    path = sys.argv[2]
    step = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    tt = TTFont(path)
    cubic = "glyf" not in tt
    glyphset = tt.getGlyphSet()
    ff = fontforge.open(path)
    glyphs = []
    for i, name in enumerate(tt.getGlyphOrder()):
        if i % step:
            continue
        contours = cubic_contours(tt, glyphset, name) if cubic else quadratic_contours(tt, name)
        g = ff[name] if name in ff else None
        mask = g.validate(True) if g is not None else 0
        reversed_ = None
        if g is not None and not g.references and len(contours) > 0:
            layer = g.layers[g.activeLayer]
            before = [c.isClockwise() for c in layer]
            g.correctDirection()
            after = [c.isClockwise() for c in g.layers[g.activeLayer]]
            if len(before) == len(contours):
                reversed_ = [k for k, (a, b) in enumerate(zip(before, after)) if a != b]
        glyphs.append({"n": name, "c": contours, "ff": mask, "rev": reversed_, "ref": bool(g is not None and g.references)})
    json.dump({"kind": "c" if cubic else "q", "glyphs": glyphs}, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    if sys.argv[1] != "glyphs":
        sys.exit("usage: outline_checks.py glyphs FONT [STEP]")
    main()
