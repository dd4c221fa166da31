#!/usr/bin/python3
"""fontTools beside the layout writer benchmark: compiling a font's GSUB,
GPOS and GDEF tables.

Usage: fonttools_layout_compile.py FONT FACE [RUNS]

Decompiles the three tables (whichever the font has, untimed), then times
`table.compile(font)` of each, RUNS runs (default 1); prints one "WALL CPU"
line per run (perf_counter and process_time seconds over all three tables).
"""
import sys
import time

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=False)
    tags = [tag for tag in ("GDEF", "GSUB", "GPOS") if tag in font]
    tables = [font[tag] for tag in tags]
    for _ in range(int(sys.argv[3]) if len(sys.argv) > 3 else 1):
        start, start_cpu = time.perf_counter(), time.process_time()
        for table in tables:
            table.compile(font)
        print(f"{time.perf_counter() - start:.6f} {time.process_time() - start_cpu:.6f}", flush=True)


if __name__ == "__main__":
    main()
