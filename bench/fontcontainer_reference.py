#!/usr/bin/python3
"""Glyph order and cmap of a font for the font-container benchmark, with
fontTools' own look-up times on the same keys.

  fontcontainer_reference.py FONT OUT.json

Writes {"glyphOrder": [...], "cmap": [[code point, glyph id], ...],
"name_ns": ..., "cmap_ns": ...}: the median of five passes (wall clock) of
getGlyphID over every name and of the cmap dictionary over every code point,
in nanoseconds per look-up, as the benchmark takes its own.
"""
import json
import statistics
import sys
import time

from fontTools.ttLib import TTFont


def median_ns(fn, keys):
    passes = []
    for _ in range(5):
        start = time.perf_counter_ns()
        fn(keys)
        passes.append(time.perf_counter_ns() - start)
    return statistics.median(passes) / len(keys)


def main():
    font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    ids = {name: i for i, name in enumerate(order)}

    def names(keys):
        get = font.getGlyphID
        for k in keys:
            get(k)

    def codes(keys):
        for k in keys:
            cmap[k]

    out = {
        "glyphOrder": order,
        "cmap": [[cp, ids[name]] for cp, name in sorted(cmap.items())],
        "name_ns": median_ns(names, order),
        "cmap_ns": median_ns(codes, sorted(cmap)),
    }
    with open(sys.argv[2], "w") as f:
        json.dump(out, f)


if __name__ == "__main__":
    main()
