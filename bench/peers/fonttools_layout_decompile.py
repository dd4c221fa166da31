#!/usr/bin/python3
"""fontTools beside the layout reader benchmark: decompiling a font's GSUB and
GPOS tables fully.

Usage: fonttools_layout_decompile.py FONT FACE [TAGS [RUNS]]

TAGS: the tables, joined by "," (default GSUB,GPOS; the feature-set stream
benchmark adds GDEF). Reads the raw tables once, then times decompiling them
(whichever the font has) from their bytes with every lookup expanded
(`ensureDecompiled`), RUNS runs (default 1); prints one "WALL CPU" line per
run (perf_counter and process_time seconds).
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
    font.getGlyphOrder()
    tags = sys.argv[3].split(",") if len(sys.argv) > 3 else ["GSUB", "GPOS"]
    raw = {tag: font.reader[tag] for tag in tags if tag in font.reader}
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    for _ in range(runs):
        start, wall_start = time.process_time(), time.perf_counter()
        for tag, data in raw.items():
            table = newTable(tag)
            table.decompile(data, font)
            table.ensureDecompiled(recurse=True)
        print(f"{time.perf_counter() - wall_start:.6f} {time.process_time() - start:.6f}", flush=True)


if __name__ == "__main__":
    main()
