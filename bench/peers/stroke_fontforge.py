#!/usr/bin/python3
"""Stroke expansion of a peer, FontForge's stroke('circular', w, 'butt', 'miter')
(python3-fontforge), on the letters of Cantarell Regular: every contour of a
letter stroked alone as a closed path, as bench/stroke_expand_bench does.

  stroke_fontforge.py time WIDTH    prints the best seconds per glyph of
                                    several rounds (only stroke() is timed)
  stroke_fontforge.py dump WIDTH    prints the stroked contours as JSON:
                                    {"glyphs": [{"name", "contours": [[[x, y, on, ...], ...], ...]}]}
                                    one list of result contours per input contour

Run with /usr/bin/python3 (the Debian python that has the fontforge module).
"""

import json
import string
import sys
import time

import fontforge

FONT = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"
LETTERS = string.ascii_letters


def glyph_contours(font):
    out = []
    for ch in LETTERS:
        g = font[ord(ch)]
        out.append((g.glyphname, [c.dup() for c in g.foreground]))
    return out


def stroke_one(scratch, contour, width):
    layer = fontforge.layer()
    layer.is_quadratic = False
    layer += contour
    scratch.foreground = layer
    scratch.stroke("circular", width, "butt", "miter")
    return scratch.foreground


def main():
    mode, width = sys.argv[1], float(sys.argv[2])
    font = fontforge.open(FONT)
    scratch = font.createChar(-1, "vc_scratch")
    glyphs = glyph_contours(font)
    if mode == "dump":
        out = []
        for name, contours in glyphs:
            results = []
            for c in contours:
                layer = stroke_one(scratch, c, width)
                results.append([[v for p in r for v in (p.x, p.y, 1 if p.on_curve else 0)] for r in layer])
            out.append({"name": name, "contours": results})
        print(json.dumps({"glyphs": out}))
        return
    best = None
    for _ in range(5):
        start = time.perf_counter()
        for _, contours in glyphs:
            for c in contours:
                stroke_one(scratch, c, width)
        per_glyph = (time.perf_counter() - start) / len(glyphs)
        best = per_glyph if best is None else min(best, per_glyph)
    print(best)


if __name__ == "__main__":
    main()
