#!/usr/bin/python3
"""Saves a font with fontTools as the export benchmark's peer and prints, for
each of RUNS runs, the seconds the save took: one "WALL CPU" line per run
(perf_counter, process_time).

    fonttools_save.py PATH [TAGS [RUNS]]

The font is read whole (lazy=False) and every table decompiled untimed;
TAGS (comma-separated, as our export wrote them) keeps those tables and
drops the others, and names on standard error any of them the font lacks.
Then save() into a BytesIO is timed (every table compiled again, the file
assembled). Each run reads the font afresh.
"""
import io
import sys
import time

from fontTools.ttLib import TTFont


def main():
    path = sys.argv[1]
    tags = sys.argv[2].split(",") if len(sys.argv) > 2 and sys.argv[2] else None
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    for run in range(runs):
        font = TTFont(path, lazy=False)
        font.ensureDecompiled()
        if tags is not None:
            for tag in list(font.keys()):
                if tag != "GlyphOrder" and tag not in tags:
                    del font[tag]
            missing = [t for t in tags if t not in font]
            if missing and run == 0:
                print("fontTools has no %s to write" % ",".join(missing), file=sys.stderr)
        start, cpu = time.perf_counter(), time.process_time()
        font.save(io.BytesIO())
        print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu), flush=True)


main()
