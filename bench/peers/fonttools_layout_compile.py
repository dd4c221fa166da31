#!/usr/bin/python3
"""fontTools beside the layout writer benchmark: compiling a font's GSUB,
GPOS and GDEF tables.

Usage: fonttools_layout_compile.py FONT FACE

Decompiles the three tables (whichever the font has), then times
`table.compile(font)` of each, three runs; prints the CPU seconds of the
fastest run over all three tables.
"""
import sys
import time

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=False)
    tags = [tag for tag in ("GDEF", "GSUB", "GPOS") if tag in font]
    tables = [font[tag] for tag in tags]
    runs = []
    for _ in range(3):
        start = time.process_time()
        for table in tables:
            table.compile(font)
        runs.append(time.process_time() - start)
    print(f"{min(runs):.6f}")


if __name__ == "__main__":
    main()
