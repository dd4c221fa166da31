#!/usr/bin/python3
"""The fontTools side of bench/cff_bench.cpp: decompiles the `CFF ` table of
one font of a collection and draws every glyph into a RecordingPen; prints
the "WALL CPU" seconds this took (perf_counter and process_time, timed
inside Python, file reading excluded).

    cff_fonttools_draw.py FONT.ttc FACE
"""
import io
import sys
import time

from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTCollection


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    data = TTCollection(path).fonts[face].reader["CFF "]
    start, start_cpu = time.perf_counter(), time.process_time()
    cff = CFFFontSet()
    cff.decompile(io.BytesIO(data), None)
    top = cff[cff.fontNames[0]]
    charstrings = top.CharStrings
    for name in top.charset:
        charstrings[name].draw(RecordingPen())
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu))


if __name__ == "__main__":
    main()
