#!/usr/bin/python3
"""ufo2ft's cursive and mark feature writers over a UFO, beside the feature
builder's anchor benchmark.

Usage: ufo2ft_markwriter.py FONT.ufo [RUNS]

Loads the UFO once with ufoLib2 (untimed), then RUNS times (3 unless given)
writes the curs, mark and mkmk features into a fresh feature-file syntax
tree (CursFeatureWriter, then MarkFeatureWriter), as our builder makes its
lookups in the layout model; neither side compiles binary tables. Prints
one "WALL CPU" line per run (seconds), the first the fresh process's first
run, and on standard error the lookups of the last run.
"""
import sys
import time

import ufoLib2
from fontTools.feaLib import ast
from ufo2ft.featureWriters import CursFeatureWriter, MarkFeatureWriter


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    font = ufoLib2.Font.open(path, lazy=False)
    lookups = 0
    for _ in range(runs):
        wall, cpu = time.perf_counter(), time.process_time()
        fea = ast.FeatureFile()
        for writer in (CursFeatureWriter(), MarkFeatureWriter()):
            writer.write(font, fea)
        print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu), flush=True)
        lookups = sum(1 for s in fea.statements if isinstance(s, ast.LookupBlock))
    print("lookups %d" % lookups, file=sys.stderr)


main()
