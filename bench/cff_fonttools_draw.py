#!/usr/bin/python3
"""The fontTools side of bench/cff_bench.cpp: decompiles the `CFF ` table of
one font of a collection and draws every glyph into a RecordingPen; writes
the seconds this took (timed inside Python, file reading excluded) to OUT.

    cff_fonttools_draw.py FONT.ttc FACE OUT
"""
import io
import sys
import time

from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTCollection


def main():
    path, face, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = TTCollection(path).fonts[face].reader["CFF "]
    start = time.perf_counter()
    cff = CFFFontSet()
    cff.decompile(io.BytesIO(data), None)
    top = cff[cff.fontNames[0]]
    charstrings = top.CharStrings
    for name in top.charset:
        charstrings[name].draw(RecordingPen())
    seconds = time.perf_counter() - start
    with open(out, "w") as f:
        f.write("%.6f %d\n" % (seconds, len(top.charset)))


if __name__ == "__main__":
    main()
