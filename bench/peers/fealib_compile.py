#!/usr/bin/python3
"""fontTools' feature-file builder compiling a whole feature file, beside the
feature-file compile benchmark: the text built into the font
(addOpenTypeFeaturesFromString), then GSUB, GPOS and GDEF compiled to bytes.

  fealib_compile.py FONT FACE FEATURES RUNS

Each run reads FONT (face FACE) afresh with its layout tables dropped,
untimed, then times the build and the three tables. Prints "WALL CPU"
seconds per run.
"""
import sys
import time

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont


def main():
    path, face, features, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    with open(features, encoding="utf-8") as f:
        text = f.read()
    for _ in range(runs):
        font = TTFont(path, fontNumber=face, lazy=True)
        for tag in ("GSUB", "GPOS", "GDEF", "kern"):
            if tag in font:
                del font[tag]
        font.getGlyphOrder()
        wall, cpu = time.perf_counter(), time.process_time()
        addOpenTypeFeaturesFromString(font, text)
        for tag in ("GSUB", "GPOS", "GDEF"):
            if tag in font:
                font[tag].compile(font)
        print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu), flush=True)


if __name__ == "__main__":
    main()
