#!/usr/bin/python3
"""fontTools beside the layout reader benchmark: decompiling a font's GSUB and
GPOS tables fully.

Usage: fonttools_layout_decompile.py FONT FACE [TAGS]

TAGS: the tables, joined by "," (default GSUB,GPOS; the feature-set stream
benchmark adds GDEF). Reads the raw tables once, then times decompiling them
(whichever the font has) from their bytes with every lookup expanded
(`ensureDecompiled`), five runs; prints the CPU seconds of the fastest run,
then the wall seconds of the fastest run (fontTools runs on one thread, so
the two agree on a quiet machine).
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
    font.getGlyphOrder()
    tags = sys.argv[3].split(",") if len(sys.argv) > 3 else ["GSUB", "GPOS"]
    raw = {tag: font.reader[tag] for tag in tags if tag in font.reader}
    cpu, wall = [], []
    for _ in range(5):
        start, wall_start = time.process_time(), time.perf_counter()
        for tag, data in raw.items():
            table = newTable(tag)
            table.decompile(data, font)
            table.ensureDecompiled(recurse=True)
        cpu.append(time.process_time() - start)
        wall.append(time.perf_counter() - wall_start)
    print(f"{min(cpu):.6f} {min(wall):.6f}")


if __name__ == "__main__":
    main()
