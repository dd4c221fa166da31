#!/usr/bin/python3
"""Dumps the CFF outlines of a font as fontTools draws them, for the CFF
reader tests.

    cff_outlines.py FONT FACE [--glyphs G1,G2,...] [--points] [--cmap]

FONT is an .otf or a collection (.ttc, FACE picks the font; 0 for .otf).
Prints one line per glyph: "gid name md5", where md5 is the MD5 of the
glyph's normalised outline text (below); with --points the text itself
follows the md5; with --cmap lines "u CODEPOINT GID" of the font's best cmap
come first. CID names (cid00042) are printed as the plain number
("cid42"). Without --glyphs every glyph is printed.

The normalised text of a glyph: each contour as "x y on" triples (coordinates
rounded half to even, on = 1 for on-curve points) joined by blanks, the
closing point dropped when it repeats the start; contours joined by "|";
then each component as "|c gid dx dy".
"""
import hashlib
import re
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTCollection, TTFont


def outline_text(glyph_set, name, order):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours, comps, cur = [], [], None
    for op, args in pen.value:
        if op == "moveTo":
            cur = [(args[0], 1)]
        elif op == "lineTo":
            cur.append((args[0], 1))
        elif op == "curveTo":
            cur += [(args[0], 0), (args[1], 0), (args[2], 1)]
        elif op in ("closePath", "endPath"):
            if len(cur) > 1 and cur[-1] == cur[0]:
                cur.pop()
            contours.append(cur)
            cur = None
        elif op == "addComponent":
            base, t = args
            comps.append("c %d %s %s" % (order[base], fmt(t[4]), fmt(t[5])))
    parts = [" ".join("%d %d %d" % (round(x), round(y), on) for (x, y), on in c) for c in contours]
    return "|".join(parts + comps)


def fmt(v):
    return "%d" % round(v)


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    font = TTCollection(path).fonts[face] if path.lower().endswith((".ttc", ".otc")) else TTFont(path)
    order = font.getGlyphOrder()
    index = {n: i for i, n in enumerate(order)}
    glyph_set = font.getGlyphSet()
    gids = range(len(order))
    if "--glyphs" in sys.argv:
        gids = [int(g) for g in sys.argv[sys.argv.index("--glyphs") + 1].split(",") if g]
    points = "--points" in sys.argv
    out = []
    if "--cmap" in sys.argv:
        out += ["u %d %d" % (u, index[n]) for u, n in sorted(font.getBestCmap().items())]
    for gid in gids:
        name = order[gid]
        text = outline_text(glyph_set, name, index)
        m = re.fullmatch(r"cid0*(\d+)", name)
        shown = "cid" + m.group(1) if m else name
        line = "%d %s %s" % (gid, shown, hashlib.md5(text.encode()).hexdigest())
        if points:
            line += " " + text
        out.append(line)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
