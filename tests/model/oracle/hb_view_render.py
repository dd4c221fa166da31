#!/usr/bin/python3
"""Renders single glyphs of a font with hb-view, the reference of the
outline painter's coverage test.

usage: hb_view_render.py FONT FACE COUNT OUTDIR SIZE...

Picks COUNT code points spread evenly over the font's cmap (all of them for
COUNT 0), renders each alone at every SIZE with
  hb-view --font-size=SIZE --margin=0,64,0,64 --font-extents=64,22,0
          --shapers=fallback -O png
(the glyph's origin lands on pixel (64, 64)) into OUTDIR/SIZE_CODEPOINT.png,
and prints one line per code point: the code point and the glyph id.
"""
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from fontTools.ttLib import TTFont


def main():
    font_path, face, count, outdir = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    sizes = [int(s) for s in sys.argv[5:]]
    font = TTFont(font_path, fontNumber=face, lazy=True)
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()
    gid = {name: i for i, name in enumerate(order)}
    codes = sorted(c for c in cmap if c > 0x20)
    if count and len(codes) > count:
        step = len(codes) / count
        codes = [codes[int(i * step)] for i in range(count)]

    def render(job):
        size, code = job
        subprocess.run(["hb-view", "--font-size=%d" % size, "--margin=0,64,0,64", "--font-extents=64,22,0",
                        "--shapers=fallback", "--face-index=%d" % face, "-u", "%X" % code, "-O", "png",
                        "-o", "%s/%d_%X.png" % (outdir, size, code), font_path],
                       check=True, stdin=subprocess.DEVNULL)

    with ThreadPoolExecutor(max_workers=16) as pool:
        list(pool.map(render, [(s, c) for s in sizes for c in codes]))
    for code in codes:
        print("%X %d" % (code, gid[cmap[code]]))


if __name__ == "__main__":
    main()
