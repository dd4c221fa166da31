#!/usr/bin/python3
"""fontTools' feaLib building a feature file into a font, beside the
feature-definition compile benchmark.

Usage: fealib_build.py FONT.ttf FEATURES.fea [RUNS]

Reads the font and the text once (untimed), then RUNS times (3 unless
given) builds the text into a fresh copy of the font's tables with
addOpenTypeFeaturesFromString: parsing, glyph-name resolution and building
GSUB and GPOS as fontTools objects, as our compile builds its layout model;
neither side writes the binary tables. Prints one "WALL CPU" line per run
(seconds), the first the fresh process's first run.
"""
import copy
import sys
import time

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont


def main():
    path, fea = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with open(fea, encoding="utf-8") as handle:
        text = handle.read()
    base = TTFont(path)
    base.getGlyphOrder()
    for _ in range(runs):
        font = copy.deepcopy(base)
        wall, cpu = time.perf_counter(), time.process_time()
        addOpenTypeFeaturesFromString(font, text, tables=["GSUB", "GPOS"])
        print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu), flush=True)


main()
