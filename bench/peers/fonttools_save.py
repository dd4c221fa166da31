#!/usr/bin/python3
"""Saves a font with fontTools as the export benchmark's peer and prints the
seconds the save took, wall and CPU time.

    fonttools_save.py PATH

The font is read whole (lazy=False) and every table decompiled untimed;
then save() into a BytesIO is timed (every table compiled again, the file
assembled).
"""
import io
import sys
import time

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=False)
    font.ensureDecompiled()
    start, cpu = time.perf_counter(), time.process_time()
    font.save(io.BytesIO())
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu))


main()
