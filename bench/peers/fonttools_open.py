#!/usr/bin/python3
"""Opens a font with fontTools as the importer benchmark's peer and prints the
seconds it took (start-up excluded): wall-clock (perf_counter), then CPU
(process_time).

    fonttools_open.py PATH FACE

The font is read whole (lazy=False), every table decompiled, and every glyph
of the glyph set drawn into a RecordingPen.
"""
import sys
import time

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def main():
    path, face = sys.argv[1], int(sys.argv[2])
    start = time.perf_counter()
    start_cpu = time.process_time()
    font = TTFont(path, fontNumber=face, lazy=False)
    font.ensureDecompiled()
    glyph_set = font.getGlyphSet()
    for name in font.getGlyphOrder():
        glyph_set[name].draw(RecordingPen())
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu))


main()
