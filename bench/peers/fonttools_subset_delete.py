#!/usr/bin/python3
"""Removes glyphs from a font with the fontTools subsetter, the peer of the
glyph deletion benchmark, and prints the seconds the subsetting took (the
font already loaded): wall-clock (perf_counter), then CPU (process_time).

    fonttools_subset_delete.py PATH FACE NAMES_FILE

NAMES_FILE lists the glyphs to remove, one per line. Every other glyph is
kept, with every layout feature, no layout closure, the glyph names and
every name record; the layout is pruned of the removed glyphs.
"""
import sys
import time

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    path, face, names_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(names_file, encoding="utf-8") as f:
        removed = {line.strip() for line in f if line.strip()}
    font = TTFont(path, fontNumber=face, lazy=False)
    keep = [name for name in font.getGlyphOrder() if name not in removed]
    options = subset.Options()
    options.layout_features = ["*"]
    options.layout_closure = False
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    start = time.perf_counter()
    start_cpu = time.process_time()
    subsetter = subset.Subsetter(options=options)
    subsetter.populate(glyphs=keep)
    subsetter.subset(font)
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu))


main()
