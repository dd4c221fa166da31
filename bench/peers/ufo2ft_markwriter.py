#!/usr/bin/python3
"""ufo2ft's cursive and mark feature writers over a UFO, beside the feature
builder's anchor benchmark.

Usage: ufo2ft_markwriter.py FONT.ufo [RUNS]

Loads the UFO once with ufoLib2 (untimed; ligature anchors, which the
program writes as CLASS_ligComponent_N with N counted from 1, are renamed to
ufo2ft's CLASS_N), then RUNS times (3 unless given)
writes the curs, mark and mkmk features into a fresh feature-file syntax
tree (CursFeatureWriter, then MarkFeatureWriter), as our builder makes its
lookups in the layout model; neither side compiles binary tables. Prints
one "WALL CPU" line per run (seconds), the first the fresh process's first
run, and on standard error the lookups of the last run.
"""
import re
import sys
import time

import ufoLib2
from fontTools.feaLib import ast
from ufo2ft.featureWriters import CursFeatureWriter, MarkFeatureWriter


def count_lookups(statements):
    count = 0
    for statement in statements:
        if isinstance(statement, ast.LookupBlock):
            count += 1
        if isinstance(statement, ast.Block):
            count += count_lookups(statement.statements)
    return count


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    font = ufoLib2.Font.open(path, lazy=False)
    component = re.compile(r"^(.*)_ligComponent_(\d+)$")
    for glyph in font:
        for anchor in glyph.anchors:
            m = component.match(anchor.name or "")
            if m:
                anchor.name = "%s_%s" % (m.group(1), m.group(2))
    lookups = 0
    for _ in range(runs):
        wall, cpu = time.perf_counter(), time.process_time()
        fea = ast.FeatureFile()
        for writer in (CursFeatureWriter(), MarkFeatureWriter()):
            writer.write(font, fea)
        print("%.6f %.6f" % (time.perf_counter() - wall, time.process_time() - cpu), flush=True)
        lookups = count_lookups(fea.statements)
    print("lookups %d" % lookups, file=sys.stderr)


main()
