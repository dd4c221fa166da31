#!/usr/bin/python3
"""The project benchmark's peer: fontTools opening a font with every table
and every glyph decompiled ("load"), or saving such a font opened untimed
("save"). Prints one "WALL CPU" line (perf_counter, process_time; start-up
excluded) per run.

    fonttools_load_save.py PATH FACE MODE [RUNS]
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
    path, face, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    for _ in range(runs):
        font = None if mode == "load" else load(path, face)
        start, cpu = time.perf_counter(), time.process_time()
        if mode == "load":
            load(path, face)
        else:
            font.save(io.BytesIO())
        print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu), flush=True)


main()
