#!/usr/bin/python3
"""The font-wide recalculations of fontTools, as the metrics benchmark's peer:
prints the wall and CPU seconds they took (the font is opened and decompiled
untimed).

    fonttools_recalc.py PATH FACE

Timed: hhea.recalc (advance and side-bearing extremes from every glyph's
bounds), OS/2 recalcUnicodeRanges and recalcAvgCharWidth.
"""
import sys
import time

from fontTools.ttLib import TTFont


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    font = TTFont(path, fontNumber=face, lazy=False)
    font.ensureDecompiled()
    cpu, wall = time.process_time(), time.perf_counter()
    font["hhea"].recalc(font)
    font["OS/2"].recalcUnicodeRanges(font)
    font["OS/2"].recalcAvgCharWidth(font)
    print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu))


main()
