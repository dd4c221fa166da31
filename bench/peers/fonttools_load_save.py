#!/usr/bin/python3
"""The project benchmark's peer: fontTools opening a font with every table
and every glyph decompiled, then saving that font. Prints the wall-clock
seconds of both (start-up excluded), the fastest of ROUNDS runs.

    fonttools_load_save.py PATH FACE [ROUNDS]
"""
import io
import sys
import time

from fontTools.ttLib import TTFont


def load(path, face):
    font = TTFont(path, fontNumber=face, lazy=False)
    font.ensureDecompiled()
    if "glyf" in font:
        glyf = font["glyf"]
        for name in font.getGlyphOrder():
            glyf[name].expand(glyf)
    for tag in ("CFF ", "CFF2"):
        if tag in font:
            top = font[tag].cff.topDictIndex[0]
            for name in top.CharStrings.keys():
                top.CharStrings[name].decompile()
    return font


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    best_load = best_save = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        font = load(path, face)
        best_load = min(best_load, time.perf_counter() - start)
        start = time.perf_counter()
        font.save(io.BytesIO())
        best_save = min(best_save, time.perf_counter() - start)
    print("%.6f %.6f" % (best_load, best_save))


main()
